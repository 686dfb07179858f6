/*
 * Builds the tree of plain FormItem values that describes a window, and walks it to answer
 * questions about its controls. The functions of namespace form each return one item by value, and
 * the boxes take their inner items in the order given. That order is also the Tab order, because
 * tabStops walks the same tree depth first.
 */
#include "FormLayout.h"

#include <utility>

namespace reports {

namespace form {

namespace {

FormItem item(FormItem::Kind kind, const QString &name, const QString &text = {}) {
    FormItem made;
    made.kind = kind;
    made.name = name;
    made.text = text;
    return made;
}

// The items are taken by value and moved on, so a nested form is not copied again at each level
// here.
FormItem box(FormItem::Kind kind, const QString &name, std::vector<FormItem> items) {
    FormItem made = item(kind, name);
    made.items = std::move(items);
    return made;
}

} // namespace

FormItem column(const QString &name, std::vector<FormItem> items) {
    return box(FormItem::Kind::Column, name, std::move(items));
}

FormItem row(const QString &name, std::vector<FormItem> items) {
    return box(FormItem::Kind::Row, name, std::move(items));
}

FormItem group(const QString &name, const QString &title, std::vector<FormItem> items) {
    FormItem made = box(FormItem::Kind::Group, name, std::move(items));
    made.text = title;
    return made;
}

// Has no text of its own, and a point size of 0 keeps the window's size.
FormItem title(int pointSize) {
    FormItem made = item(FormItem::Kind::Label, QStringLiteral("Label3"));
    made.bold = true;
    made.pointSize = pointSize;
    made.highlighted = true;
    return made;
}

FormItem label(const QString &name, const QString &text, bool bold) {
    FormItem made = item(FormItem::Kind::Label, name, text);
    made.bold = bold;
    return made;
}

// The maximum comes before the minimum here, while accountEdit takes them the other way round.
// Both are QSize, so the compiler accepts swapped arguments.
FormItem dateEdit(const QString &name, const QString &accessibleName, QSize maximumSize,
                  QSize minimumSize) {
    FormItem made = item(FormItem::Kind::DateEdit, name);
    made.accessibleName = accessibleName;
    made.maximumSize = maximumSize;
    made.minimumSize = minimumSize;
    return made;
}

FormItem fromDate(QSize maximumSize, QSize minimumSize) {
    return dateEdit(QStringLiteral("cxDateEdit1"), QStringLiteral("Perioada de la"), maximumSize,
                    minimumSize);
}

FormItem toDate(QSize maximumSize, QSize minimumSize) {
    return dateEdit(QStringLiteral("cxDateEdit2"), QStringLiteral("Pana la"), maximumSize,
                    minimumSize);
}

FormItem accountEdit(const QString &name, QSize minimumSize, QSize maximumSize) {
    FormItem made = item(FormItem::Kind::AccountEdit, name);
    made.accessibleName = QStringLiteral("Conts");
    made.minimumSize = minimumSize;
    made.maximumSize = maximumSize;
    return made;
}

FormItem button(const QString &name, const QString &text, bool bold) {
    FormItem made = item(FormItem::Kind::Button, name, text);
    made.bold = bold;
    return made;
}

FormItem layoutButton(const QString &name) {
    FormItem made = button(name, QStringLiteral("Salvare/Restaurare Mod Prezentare Grid"));
    made.alignedTopRight = true;
    return made;
}

FormItem chartButton() {
    return button(QStringLiteral("btnGrafic"), QStringLiteral("Grafic"));
}

FormItem grid() {
    return item(FormItem::Kind::Grid, QStringLiteral("cxGrid1"));
}

FormItem statusBar() {
    return item(FormItem::Kind::StatusBar, QStringLiteral("StatusBar1"));
}

FormItem line() {
    return item(FormItem::Kind::Line, QStringLiteral("Shape1"));
}

// Has no name, as it is no control; the hint travels in minimumSize, which for this kind is not a
// lower limit.
FormItem stretch(QSize hint) {
    FormItem made = item(FormItem::Kind::Stretch, {});
    made.minimumSize = hint;
    return made;
}

FormItem space(int width) {
    FormItem made = item(FormItem::Kind::Space, {});
    made.minimumSize = QSize(width, 0);
    return made;
}

} // namespace form

namespace {

// A kind not listed here is left out of the Tab order, so a new kind that takes the focus must be
// added.
bool takesTabFocus(FormItem::Kind kind) {
    switch (kind) {
    case FormItem::Kind::DateEdit:
    case FormItem::Kind::AccountEdit:
    case FormItem::Kind::Button:
    case FormItem::Kind::Grid:
        return true;
    default:
        return false;
    }
}

// Visits an item before its inner items, and those from first to last, at any depth.
template<typename Visit>
void visit(const FormItem &item, const Visit &visitor) {
    visitor(item);
    for (const FormItem &inner : item.items)
        visit(inner, visitor);
}

} // namespace

// For a column of title(), a row of fromDate(), toDate() and a button btnCauta, then grid(), the
// result is cxDateEdit1, cxDateEdit2, btnCauta, cxGrid1: the label and the boxes are walked
// through but not listed.
QStringList tabStops(const FormLayout &layout) {
    QStringList stops;
    visit(layout.root, [&stops](const FormItem &item) {
        if (takesTabFocus(item.kind))
            stops.append(item.name);
    });
    return stops;
}

bool hasControl(const FormLayout &layout, const QString &name) {
    bool found = false;
    visit(layout.root, [&found, &name](const FormItem &item) {
        // Stretches and spaces have empty names, so an empty name must match nothing. Boxes count
        // as well as controls, the root included. The walk does not stop at a match; the "or"
        // keeps the result true.
        found = found || (!name.isEmpty() && item.name == name);
    });
    return found;
}

} // namespace reports
