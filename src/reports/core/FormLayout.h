#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

// One control or layout of an analysis window's form. Every control carries its component
// name: the window's code, the tests, the accessible names and the stored grid layouts find
// the controls by it (cxDateEdit1, cxDateEdit2, cxGrid1, Label3, "Cauta" and the buttons the
// definition names).
struct FormItem {
    enum class Kind {
        Column,      // a vertical box of `items`
        Row,         // a horizontal box of `items`
        Group,       // a group box titled `text`, its `items` in a row
        Label,       // a label: the window's title (Label3) or the caption of the edit after it
        DateEdit,    // a date edit of the period; `accessibleName` says which end
        AccountEdit, // the account edit with its picker button
        Button,      // a push button; export buttons get their captions from the definition
        Grid,        // the grid, which takes the height left
        StatusBar,   // the status bar with its one panel
        Line,        // the red line under the period row
        Stretch,     // the room left in a row; `minimumSize` is its size hint
        Space,       // a fixed room of `minimumSize.width()` in a row
    };
    Kind kind = Kind::Row;
    QString name;
    QString text;
    QString accessibleName;
    bool bold = false;
    int pointSize = 0;        // the window's size when 0
    bool highlighted = false; // in the palette's highlight colour, as the windows' titles
    QSize minimumSize;        // none when invalid
    QSize maximumSize;        // none when invalid
    bool alignedTopRight = false;
    std::optional<int> spacing; // the style's when unset
    std::optional<QMargins> margins;
    std::vector<FormItem> items;
};

// The form of an analysis window: its component name, its size when it first opens and its
// controls from top to bottom. The Tab key visits the controls in the order they stand here.
//
// A new analysis declares its window in its definition's .cpp, with the pieces of namespace
// `form` below, as the analyses do (see u_frmAnalizaPostcalcul's window(); the names
// are QStringLiteral there):
//
//     FormLayout window() {
//         using namespace form;
//         return {u"frmNewAnalysis"_s, {1200, 720},
//                 column(u"formLayout"_s,
//                        {title(),
//                         row(u"periodLayout"_s,
//                             {label(u"Label4"_s, u"Perioada de la :"_s, true), fromDate(),
//                              label(u"Label5"_s, u"Pana la :"_s, true), toDate(),
//                              button(u"btnCauta"_s, u"Cauta"_s, true), stretch(),
//                              layoutButton(u"cxButton2"_s)}),
//                         grid(), row(u"exportLayout"_s, {button(u"cxButton3"_s), stretch()})})};
//     }
//     ... definition.form = window();
//
// and its catalogue line, entry(newAnalysisDefinition), makes an AnalysisForm of it: a window
// without controls of its own needs no class. The buttons the definition names (searchButton,
// the exports, layoutButton, chartButton() when groupChart is set) must stand in the form; the
// catalogue's test finds one that does not, and the start-up then leaves that analysis out.
struct FormLayout {
    QString name; // the window's component name, as "frmAnalizaPostcalcul"
    QSize size{1200, 720};
    FormItem root; // a column
};

namespace form {

// A size as wide as `width` at most, as high as the row makes it.
constexpr QSize widthUpTo(int width) {
    return {width, 16777215};
}

FormItem column(const QString &name, std::vector<FormItem> items);
FormItem row(const QString &name, std::vector<FormItem> items);
FormItem group(const QString &name, const QString &title, std::vector<FormItem> items);
// The window's title label Label3, bold in the highlight colour; its text is the definition's.
FormItem title(int pointSize = 0);
FormItem label(const QString &name, const QString &text, bool bold = false);
// The two ends of the period, named for the accessibility interface as their labels read.
FormItem dateEdit(const QString &name, const QString &accessibleName, QSize maximumSize = {},
                  QSize minimumSize = {});
FormItem fromDate(QSize maximumSize = {}, QSize minimumSize = {}); // cxDateEdit1
FormItem toDate(QSize maximumSize = {}, QSize minimumSize = {});   // cxDateEdit2
FormItem accountEdit(const QString &name, QSize minimumSize, QSize maximumSize);
FormItem button(const QString &name, const QString &text = {}, bool bold = false);
// "Salvare/Restaurare Mod Prezentare Grid", at the top right of its place.
FormItem layoutButton(const QString &name);
// "Grafic", which draws the sums of the grid's first grouping.
FormItem chartButton();
FormItem grid();
FormItem statusBar();
FormItem line();
// The room left in a row or column; `hint` is what it asks for when there is room.
FormItem stretch(QSize hint = {40, 20});
FormItem space(int width);

} // namespace form

// The controls of `layout` that take the Tab focus, in the order the key visits them; the grid
// stands as "cxGrid1".
QStringList tabStops(const FormLayout &layout);
// Whether `layout` has a control named `name`.
bool hasControl(const FormLayout &layout, const QString &name);

} // namespace reports
