/*
 * Turns a definition's form layout into live widgets and sets the analysis window to work on them.
 * buildForm names and sizes the window, then FormBuilder walks the layout tree: fill lays out one
 * box and calls itself for nested rows and columns, while make creates a single control and, for a
 * group, goes back into fill. Controls whose names match a FormControls member are recorded there
 * on the way. AnalysisForm hands those pointers to AnalysisWindow, so the form has to be built
 * first.
 */
#include "AnalysisForm.h"

#include <reports/core/AnalysisDefinition.h>
#include <reports/core/FormLayout.h>

#include <grid/view/GridControl.h>
#include <widgets/ButtonEdit.h>
#include <widgets/DateEdit.h>

#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <stdexcept>
#include <utility>

namespace reports {

namespace {

// Builds the items of one layout on `parent`, in the order they stand, and keeps the controls
// that the window's code and the Tab chain need.
class FormBuilder {
public:
    explicit FormBuilder(FormControls &controls)
        : m_controls(controls) {}

    // Nested rows and columns keep the same `parent` for their controls; only a group brings a new
    // one. Controls are created depth first in the order of the items, and Qt's default Tab order
    // follows creation. Spacing or margins left unset keep the style's defaults.
    void fill(QBoxLayout *layout, QWidget *parent, const FormItem &box) {
        layout->setObjectName(box.name);
        if (box.spacing)
            layout->setSpacing(*box.spacing);
        if (box.margins)
            layout->setContentsMargins(*box.margins);
        QLabel *caption = nullptr; // the label before an edit names it
        for (const FormItem &item : box.items) {
            switch (item.kind) {
            case FormItem::Kind::Column:
            case FormItem::Kind::Row: {
                auto *nested = item.kind == FormItem::Kind::Column
                                   ? static_cast<QBoxLayout *>(new QVBoxLayout())
                                   : new QHBoxLayout();
                fill(nested, parent, item);
                layout->addLayout(nested);
                break;
            }
            // A hint of 40 by 20 gives a spacer 20 wide and 40 high in a column, and stays 40 by
            // 20 in a row. A group counts as a row here, matching the horizontal layout make gives
            // it.
            case FormItem::Kind::Stretch:
                // In a column the room stands upright: its hint turned on its side.
                layout->addItem(
                    box.kind == FormItem::Kind::Column
                        ? new QSpacerItem(item.minimumSize.height(), item.minimumSize.width(),
                                          QSizePolicy::Minimum, QSizePolicy::Expanding)
                        : new QSpacerItem(item.minimumSize.width(), item.minimumSize.height(),
                                          QSizePolicy::Expanding, QSizePolicy::Minimum));
                break;
            // Unlike a stretch, this keeps its width however wide the window grows; the height of
            // the hint is ignored.
            case FormItem::Kind::Space:
                layout->addItem(new QSpacerItem(item.minimumSize.width(), 0, QSizePolicy::Fixed,
                                                QSizePolicy::Minimum));
                break;
            default: {
                QWidget *widget = make(parent, item);
                // A label waits for the next line edit in the same box and becomes its caption; a
                // button between them does not matter. Of two labels in a row the later one wins,
                // and the exchange clears it, so a second edit does not take over the first one's
                // label. A nested box starts with no label waiting.
                if (auto *label = qobject_cast<QLabel *>(widget))
                    caption = label;
                else if (caption && qobject_cast<QLineEdit *>(widget))
                    std::exchange(caption, nullptr)->setBuddy(widget);
                layout->addWidget(widget, 0,
                                  item.alignedTopRight ? Qt::AlignRight | Qt::AlignTop
                                                       : Qt::Alignment());
                break;
            }
            }
        }
    }

private:
    template<typename Widget>
    Widget *create(QWidget *parent, const FormItem &item, Widget *FormControls::*slot = nullptr) {
        auto *widget = new Widget(parent);
        widget->setObjectName(item.name);
        if (slot)
            m_controls.*slot = widget;
        return widget;
    }

    // Picks the FormControls member paired with the item's name and lets create store the widget
    // there. An item whose name is not in `places` is still built and named, but can then be
    // reached only by its object name.
    template<typename Widget>
    Widget *named(QWidget *parent, const FormItem &item,
                  std::initializer_list<std::pair<const char *, Widget * FormControls::*>> places) {
        Widget *FormControls::*slot = nullptr;
        for (const auto &[name, member] : places) {
            if (item.name == QLatin1String(name))
                slot = member;
        }
        return create<Widget>(parent, item, slot);
    }

    QWidget *make(QWidget *parent, const FormItem &item) {
        QWidget *widget = nullptr;
        switch (item.kind) {
        case FormItem::Kind::Group: {
            auto *group
                = named<QGroupBox>(parent, item, {{"cxGroupBox1", &FormControls::cxGroupBox1}});
            group->setTitle(item.text);
            // fill gives the layout the item's name, which the group box carries already, so the
            // layout is renamed afterwards; renaming it before fill would be undone.
            fill(new QHBoxLayout(group), group, item);
            group->layout()->setObjectName(QStringLiteral("groupLayout"));
            widget = group;
            break;
        }
        case FormItem::Kind::Label: {
            auto *label = named<QLabel>(parent, item,
                                        {{"Label1", &FormControls::Label1},
                                         {"Label3", &FormControls::Label3},
                                         {"Label4", &FormControls::Label4},
                                         {"Label5", &FormControls::Label5}});
            label->setText(item.text);
            if (item.highlighted)
                label->setStyleSheet(QStringLiteral("color: palette(highlight);"));
            widget = label;
            break;
        }
        case FormItem::Kind::DateEdit:
            widget = named<toolkit::DateEdit>(parent, item,
                                              {{"cxDateEdit1", &FormControls::cxDateEdit1},
                                               {"cxDateEdit2", &FormControls::cxDateEdit2}});
            break;
        case FormItem::Kind::AccountEdit:
            widget = named<toolkit::ButtonEdit>(parent, item,
                                                {{"cxButtonEdit1", &FormControls::cxButtonEdit1}});
            break;
        case FormItem::Kind::Button: {
            auto *button = named<QPushButton>(parent, item,
                                              {{"btnCauta", &FormControls::btnCauta},
                                               {"cxButton1", &FormControls::cxButton1},
                                               {"cxButton2", &FormControls::cxButton2},
                                               {"cxButton3", &FormControls::cxButton3},
                                               {"cxButton4", &FormControls::cxButton4},
                                               {"btnGrafic", &FormControls::btnGrafic}});
            button->setText(item.text);
            widget = button;
            break;
        }
        case FormItem::Kind::Grid: {
            auto *grid = named<toolkit::grid::GridControl>(parent, item,
                                                           {{"cxGrid1", &FormControls::cxGrid1}});
            // With a vertical stretch of 1 against the 0 of the other controls made here, the grid
            // takes the spare height of its column.
            QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            policy.setVerticalStretch(1);
            grid->setSizePolicy(policy);
            widget = grid;
            break;
        }
        case FormItem::Kind::StatusBar: {
            auto *bar
                = named<QStatusBar>(parent, item, {{"StatusBar1", &FormControls::StatusBar1}});
            bar->setSizeGripEnabled(false);
            widget = bar;
            break;
        }
        case FormItem::Kind::Line: {
            auto *line = named<QFrame>(parent, item, {{"Shape1", &FormControls::Shape1}});
            // Equal minimum and maximum fix the height at 2 while the width follows the layout.
            // Sizes given in the item are applied after the switch and replace these.
            line->setMinimumSize(0, 2);
            line->setMaximumSize(QWIDGETSIZE_MAX, 2);
            line->setStyleSheet(QStringLiteral("background-color: red;"));
            line->setFrameShape(QFrame::NoFrame);
            widget = line;
            break;
        }
        // fill handles columns, rows, stretches and spaces itself, so only a kind that neither
        // switch knows ends up here.
        default:
            throw std::logic_error("a form item that is no control");
        }
        if (item.bold || item.pointSize > 0) {
            // A fresh QFont carries only what is set on it, so the family, and the size when
            // pointSize is 0, are still inherited.
            QFont font;
            if (item.pointSize > 0)
                font.setPointSize(item.pointSize);
            font.setBold(item.bold);
            widget->setFont(font);
        }
        // A QSize is valid once both sides are 0 or more; one left at Qt's default of -1 by -1
        // sets no limit.
        if (item.minimumSize.isValid())
            widget->setMinimumSize(item.minimumSize);
        if (item.maximumSize.isValid())
            widget->setMaximumSize(item.maximumSize);
        if (!item.accessibleName.isEmpty())
            widget->setAccessibleName(item.accessibleName);
        return widget;
    }

    // Refers to the caller's struct, so what is recorded outlives the temporary builder.
    FormControls &m_controls;
};

// Members the form did not fill are passed on as null. AnalysisWindow throws if a date edit or the
// grid is missing, but does without the title, status bar and account edit.
AnalysisWindow::Controls windowControls(QWidget *window, const FormControls &controls) {
    return {.form = window,
            .title = controls.Label3,
            .cxDateEdit1 = controls.cxDateEdit1,
            .cxDateEdit2 = controls.cxDateEdit2,
            .cxGrid1 = controls.cxGrid1,
            .StatusBar1 = controls.StatusBar1,
            .account = controls.cxButtonEdit1};
}

} // namespace

FormControls buildForm(QWidget *window, const FormLayout &layout) {
    FormControls controls;
    window->setObjectName(layout.name);
    window->setWindowTitle(layout.name);
    window->resize(layout.size);
    // The outermost layout is vertical whatever the root's kind, yet fill turns the stretches
    // directly in it by that kind, so the root has to be a Column for the two to agree.
    FormBuilder(controls).fill(new QVBoxLayout(window), window, layout.root);
    return controls;
}

// The initialisers run in the order the members are declared: m_controls must stay before
// m_analysis, which reads it.
AnalysisForm::AnalysisForm(const AnalysisDefinition &definition, QWidget *parent)
    : QWidget(parent)
    , m_controls(buildForm(this, definition.form))
    , m_analysis(std::make_unique<AnalysisWindow>(definition, windowControls(this, m_controls))) {}

// m_analysis is destroyed with the members, before the QWidget base deletes the child controls, so
// AnalysisWindow's destructor still finds the date edits and the grid it disconnects from.
AnalysisForm::~AnalysisForm() = default;

} // namespace reports
