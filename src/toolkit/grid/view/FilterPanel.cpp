/*
 * Lays out a clear button, a check box and the filter's text in one row and turns clicks into
 * signals. The panel changes no filter itself: the button only emits clearRequested and the box
 * activeToggled, while text and state come in through setText and setFilterActive.
 */
#include "FilterPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace toolkit::grid {

FilterPanel::FilterPanel(QWidget *parent)
    : QWidget(parent)
    , m_clear(new QToolButton(this))
    , m_active(new QCheckBox(this))
    , m_text(new QLabel(this)) {
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    // Reached by the mouse: the Tab key treats the grid as one stop, its rows.
    m_clear->setFocusPolicy(Qt::ClickFocus);
    m_active->setFocusPolicy(Qt::ClickFocus);
    m_clear->setObjectName(QStringLiteral("filterPanelClear"));
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setToolTip(QStringLiteral("Sterge filtrul"));
    m_clear->setAutoRaise(true);
    m_active->setObjectName(QStringLiteral("filterPanelActive"));
    m_active->setChecked(true);
    m_active->setToolTip(QStringLiteral("Filtru activ"));
    m_text->setObjectName(QStringLiteral("filterPanelText"));
    // A filter can contain < and >, which the label's default format might take for markup.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_clear);
    layout->addWidget(m_active);
    layout->addWidget(m_text, 1);
    connect(m_clear, &QToolButton::clicked, this, &FilterPanel::clearRequested);
    connect(m_active, &QCheckBox::toggled, this, &FilterPanel::activeToggled);
}

void FilterPanel::setText(const QString &text) {
    m_text->setText(text);
}

void FilterPanel::setFilterActive(bool active) {
    // Without the blocker, setting the state from code would emit activeToggled as if the user had
    // clicked.
    const QSignalBlocker blocker(m_active);
    m_active->setChecked(active);
}

QString FilterPanel::text() const {
    return m_text->text();
}

void FilterPanel::setColors(const QColor &background, const QColor &text, const QFont &font) {
    // Starts from the current palette so that the other roles stay. Window shows because the panel
    // fills its own background, and the children inherit the text roles.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    setPalette(palette);
    m_text->setFont(font);
}

} // namespace toolkit::grid
