#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace toolkit::grid {

// The line under the rows that shows the active filter as text, with a button that clears it.
class FilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QToolButton *clearButton() const { return m_clear; }
    void setColors(const QColor &background, const QColor &text, const QFont &font);

signals:
    void clearRequested();

private:
    QToolButton *m_clear;
    QLabel *m_text;
};

} // namespace toolkit::grid
