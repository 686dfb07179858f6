#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace toolkit::grid {

// The line under the rows that shows the filter as text, with a button that clears it and a
// check box that switches it off and on again without losing it.
class FilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QToolButton *clearButton() const { return m_clear; }
    QCheckBox *activeBox() const { return m_active; }
    void setFilterActive(bool active);
    void setColors(const QColor &background, const QColor &text, const QFont &font);

signals:
    void clearRequested();
    void activeToggled(bool active);

private:
    QToolButton *m_clear;
    QCheckBox *m_active;
    QLabel *m_text;
};

} // namespace toolkit::grid
