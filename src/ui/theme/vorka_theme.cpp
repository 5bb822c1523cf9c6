/*
 * Gives the application its look in one call: apply() sets the default font, a dark QPalette and
 * one style sheet. The sheet is kept as text with @name placeholders, and styleSheet() fills them
 * from sheetColors(), so the sheet and the QPalette draw on the same palette values. Looks that
 * depend on state are rules matching dynamic properties such as active or link. The style does not
 * follow a property change by itself, so setLookProperty() changes the value and polishes the
 * widget again. A new placeholder in kSheet needs an entry of the same name in sheetColors().
 */
#include "ui/theme/vorka_theme.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"
#include "ui/widgets/wheel_guard.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

#include <map>

namespace vorka {

namespace {

// Alpha is written as an integer from 0 to 255, like the other channels, not as a CSS fraction:
// opaque white becomes rgba(255, 255, 255, 255).
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// An opaque colour as #RRGGBB.
QString hex(QRgb argb)
{
    // fromRgb() ignores the alpha bits and name() leaves alpha out, so 0x803366aa would give
    // #3366AA; a translucent colour has to go through rgba() instead.
    return QColor::fromRgb(argb).name().toUpper();
}

// The sheet names its colours as @name; each is a palette colour (or one at an opacity), written as CSS.
const std::map<QString, QString>& sheetColors()
{
    using namespace palette;
    // Built on the first call and kept, so later calls see the same values and the same map
    // object. Keys leave out the @ and may hold only letters and digits, since that is all the
    // pattern in styleSheet() captures. Where withOpacity() is used, the number in the key is the
    // opacity in percent: blue35 is blue at 0.35 and cyan8 is cyan at 0.08.
    static const std::map<QString, QString> colors = {
        {QStringLiteral("panel"), rgba(color(panel))},
        {QStringLiteral("blue"), rgba(color(blue))},
        {QStringLiteral("blue20"), rgba(withOpacity(blue, 0.20))},
        {QStringLiteral("blue24"), rgba(withOpacity(blue, 0.24))},
        {QStringLiteral("blue35"), rgba(withOpacity(blue, 0.35))},
        {QStringLiteral("cyan"), rgba(color(cyan))},
        {QStringLiteral("amber"), rgba(color(amber))},
        {QStringLiteral("green"), rgba(color(green))},
        {QStringLiteral("hairline"), rgba(color(hairline))},
        {QStringLiteral("chipFace"), rgba(color(chipFace))},
        {QStringLiteral("chipFaceHover"), rgba(color(chipFaceHover))},
        {QStringLiteral("chipFacePressed"), rgba(color(chipFacePressed))},
        {QStringLiteral("white"), rgba(color(white))},
        {QStringLiteral("white70"), rgba(color(white70))},
        {QStringLiteral("white50"), rgba(withOpacity(white, 0.50))},
        {QStringLiteral("white30"), rgba(color(white30))},
        {QStringLiteral("white24"), rgba(color(white24))},
        {QStringLiteral("white20"), rgba(withOpacity(white, 0.20))},
        {QStringLiteral("white16"), rgba(withOpacity(white, 0.16))},
        {QStringLiteral("white10"), rgba(color(white10))},
        {QStringLiteral("white8"), rgba(withOpacity(white, 0.08))},
        {QStringLiteral("white6"), rgba(withOpacity(white, 0.06))},
        {QStringLiteral("white3"), rgba(withOpacity(white, 0.03))},
        {QStringLiteral("white4"), rgba(withOpacity(white, 0.04))},
        {QStringLiteral("white12"), rgba(color(white12))},
        {QStringLiteral("cyan8"), rgba(withOpacity(cyan, 0.08))},
        {QStringLiteral("cyan16"), rgba(withOpacity(cyan, 0.16))},
        {QStringLiteral("cyan60"), rgba(withOpacity(cyan, 0.60))},
        {QStringLiteral("white14"), rgba(withOpacity(white, 0.14))},
        {QStringLiteral("white35"), rgba(withOpacity(white, 0.35))},
        {QStringLiteral("white38"), rgba(color(white38))},
        {QStringLiteral("black25"), rgba(withOpacity(black, 0.25))},
        {QStringLiteral("red"), rgba(color(red))},
        {QStringLiteral("red35"), rgba(withOpacity(red, 0.35))},
        {QStringLiteral("scrollHandle"), rgba(color(scrollHandle))},
        {QStringLiteral("blueHover"), hex(blueHover)},
        {QStringLiteral("bluePressed"), hex(bluePressed)},
    };
    return colors;
}

// Written with @colour names; styleSheet() puts the palette's values in.
constexpr const char* kSheet = R"(
QPushButton[filled="true"] {
    background: @blue; color: @white; border: none; border-radius: 12px;
    padding: 12px 16px; font-weight: 700; letter-spacing: 0.4px;
}
QPushButton[filled="true"]:hover { background: @blueHover; }
QPushButton[filled="true"]:pressed { background: @bluePressed; }
QPushButton[filled="true"]:disabled { background: @blue35; color: @white50; }
QPushButton[outlined="true"] {
    background: transparent; color: @cyan; border: 1px solid @white24; border-radius: 12px;
    padding: 11px 16px; font-weight: 600;
}
QPushButton[outlined="true"]:hover { background: @cyan8; border-color: @cyan60; }
QPushButton[outlined="true"]:pressed { background: @cyan16; }
QPushButton[outlined="true"]:disabled { color: @white38; border-color: @white12; }
QLineEdit[outlined="true"], QPlainTextEdit[outlined="true"], QComboBox[outlined="true"] {
    background: @white4; color: @white; border: 1px solid @white24;
    border-radius: 10px; padding: 9px 12px; selection-background-color: @blue;
}
QLineEdit[outlined="true"]:focus, QPlainTextEdit[outlined="true"]:focus, QComboBox[outlined="true"]:focus {
    border: 1px solid @cyan;
}
QComboBox[outlined="true"] QAbstractItemView {
    background: @panel; color: @white; border: 1px solid @hairline;
    selection-background-color: @blue24; outline: none; padding: 4px;
}
QToolButton[iconButton="true"] {
    color: @white70; background: transparent; border: none; border-radius: 16px; padding: 4px;
}
QToolButton[iconButton="true"]:hover { background: @white8; }
QToolButton[iconButton="true"]:pressed { background: @white16; }
QToolButton[iconButton="true"]:disabled { color: @white24; }
QToolButton[iconButton="true"]:focus { border: 2px solid @cyan; border-radius: 10px; padding: 2px; }
QToolTip {
    background: @panel; color: @white; border: 1px solid @hairline; border-radius: 8px; padding: 4px 8px;
}
QSlider::groove:horizontal { height: 4px; background: @white20; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @blue; border-radius: 2px; }
QSlider::handle:horizontal { background: @cyan; width: 16px; height: 16px; margin: -6px 0; border-radius: 8px; }
QSlider::handle:horizontal:pressed { border: 6px solid @blue20; margin: -12px -6px; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 2px; }
QScrollBar::handle:vertical { background: @white16; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollArea > QWidget > QWidget[transparentContent="true"] { background: transparent; }
QComboBox[cardField="true"], QLineEdit[cardField="true"] {
    background: @white6; color: @white; border: 1px solid @white14;
    border-radius: 10px; padding: 7px 10px; font-size: 13px; selection-background-color: @blue;
}
QComboBox[cardField="true"]:focus, QLineEdit[cardField="true"]:focus { border: 1px solid @cyan; }
QComboBox[cardField="true"]:disabled { color: @white38; background: @white3; }
QComboBox[cardField="true"]::drop-down { border: none; width: 28px; }
QComboBox[cardField="true"]::down-arrow { image: none; width: 0; height: 0; }
QComboBox[cardField="true"] QAbstractItemView {
    background: @panel; color: @white; border: 1px solid @hairline;
    selection-background-color: @blue24; outline: none; padding: 4px;
}
QLineEdit[cardField="true"] { lineedit-password-character: 8226; }
QPushButton[glyphButton="true"] { background: @blue; border: none; border-radius: 12px; }
QPushButton[glyphButton="true"]:hover { border: 1px solid @white35; }
QPushButton[glyphButton="true"]:pressed { border: 2px solid @black25; }
QPushButton[glyphButton="true"][live="true"] { background: @red; }
QPushButton[glyphButton="true"]:disabled { background: @blue35; }
QPushButton[glyphButton="true"][live="true"]:disabled { background: @red35; }
QPushButton[hudRecord="true"] { background: @blue; color: @white; border: none; border-radius: 8px; padding: 0 12px; }
QPushButton[hudRecord="true"][recording="true"] { background: @red; }
QPushButton[hudRecord="true"]:pressed { border: 2px solid @black25; }
QToolButton[hudBack="true"] { color: @white; border: none; border-radius: 8px; }
QToolButton[hudBack="true"]:hover { background: @white14; }
QToolButton[iconButton="true"][ratingStar="true"] { color: @amber; }
QWidget[liveDot="true"] { background: @red; border-radius: 4px; }
QPushButton[actionChip="true"] { background: @chipFace; border: 1px solid @white12; border-radius: 12px; padding: 0; }
QPushButton[actionChip="true"]:hover { background: @chipFaceHover; border-color: @white24; }
QPushButton[actionChip="true"]:pressed { background: @chipFacePressed; }
QPushButton[actionChip="true"]:focus { border: 2px solid @cyan; }
QPushButton[actionChip="true"]:disabled { background: @white4; border-color: @white8; }
QPushButton[actionChip="true"][active="true"] { background: @red; border-color: @red; }
QPushButton[actionChip="true"][active="true"]:hover { border-color: @white35; }
QPushButton[actionChip="true"][active="true"]:disabled { background: @red35; border-color: @red35; }
QPushButton[actionChip="true"][tone="quiet"] { background: transparent; border-color: transparent; }
QPushButton[actionChip="true"][tone="quiet"]:hover { background: @white8; }
QPushButton[actionChip="true"][tone="quiet"][active="true"] { background: @blue24; border-color: @cyan60; }
QLabel[keycap="true"] {
    color: @white70; background: @white6; border: 1px solid @white14; border-radius: 5px; padding: 2px 6px;
}
QPushButton[active="true"] QLabel[keycap="true"] { color: @white; background: @black25; border-color: @white24; }
QPushButton[hotkeyField="true"] {
    background: @white6; color: @white; border: 1px solid @white14; border-radius: 10px;
    padding: 7px 12px; font-size: 13px; font-weight: 600; text-align: left;
}
QPushButton[hotkeyField="true"]:hover { border-color: @white24; }
QPushButton[hotkeyField="true"]:focus { border: 1px solid @cyan; }
QPushButton[hotkeyField="true"][capturing="true"] { background: @cyan8; border: 1px solid @cyan; color: @cyan; }
QPushButton[hotkeyField="true"][problem="true"] { border: 1px solid @red; }

QScrollArea[chipRow="true"] QScrollBar:horizontal { height: 6px; background: transparent; }
QScrollArea[chipRow="true"] QScrollBar::handle:horizontal { background: @scrollHandle; border-radius: 3px; min-width: 24px; }
QScrollArea[chipRow="true"] QScrollBar::add-line, QScrollArea[chipRow="true"] QScrollBar::sub-line { width: 0; }
QScrollArea[chipRow="true"] QScrollBar::add-page, QScrollArea[chipRow="true"] QScrollBar::sub-page { background: transparent; }
QPushButton[presetChip="true"] {
    background: @chipFace; color: @white; border: 1px solid @white24; border-radius: 8px; padding: 0 12px; font-size: 12px;
}
QPushButton[presetChip="true"]:hover { background: @chipFaceHover; }
QPushButton[presetChip="true"]:pressed { background: @chipFacePressed; }
QPushButton[presetChip="true"]:focus { border: 2px solid @cyan; padding: 0 11px; }

vorka--LangPill { qproperty-fill: @white10; qproperty-border: @white24; qproperty-ink: @white70; }
vorka--LangPill[selected="true"] { qproperty-fill: @blue24; qproperty-border: @cyan; qproperty-ink: @white; }
vorka--Pulse[link="idle"] { qproperty-dotColor: @white30; }
vorka--Pulse[link="paired"] { qproperty-dotColor: @amber; }
vorka--Pulse[link="connected"] { qproperty-dotColor: @green; }
)";

}  // namespace

// Copies the sheet piece by piece into a new string, swapping each @name for its colour. For "a:
// @red; b" the loop appends "a: ", then the value of red, sets last to 7, and the closing append
// adds "; b". Nothing is replaced in place, so match offsets stay valid although the values differ
// in length from the names, and inserted text is not searched again.
QString VorkaTheme::styleSheet()
{
    QString sheet = QString::fromLatin1(kSheet);
    // The match is greedy, so @blue35 is looked up whole and not as @blue followed by 35. A space,
    // semicolon or hyphen ends a name. Being static, the pattern is compiled once.
    static const QRegularExpression name(QStringLiteral("@([A-Za-z0-9]+)"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : name.globalMatch(sheet)) {
        // Each call to sheetColors() returns a reference to one static map, which is what makes
        // comparing this iterator with a later call's end() valid.
        const auto found = sheetColors().find(m.captured(1));
        // Stops on an unknown name where asserts are enabled; elsewhere the fallback below leaves
        // the name in the sheet as it stands, @ included.
        Q_ASSERT_X(found != sheetColors().end(), "styleSheet", qPrintable(m.captured(1)));
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        out += found != sheetColors().end() ? found->second : m.captured(0);
        last = m.capturedEnd();
    }
    // What follows the last name, or the whole sheet if it held none.
    out += QStringView(sheet).mid(last);
    return out;
}

// The widget is dereferenced at once and must not be null. Attribute selectors compare a value by
// its text, so a bool true matches a rule written as [selected="true"].
void setLookProperty(QWidget* widget, const char* name, const QVariant& value)
{
    // Polishing matches the sheet's rules afresh, so an unchanged value ends here. A property
    // never set reads as an invalid QVariant, so a first false still goes through.
    if (widget->property(name) == value)
        return;
    // The property has to be in place before polish(), which picks the rules by it; unpolish()
    // first drops what the old rules set up. Polishing is also when qproperty- values are
    // assigned, which is how a new link value on vorka--Pulse reaches its dotColor.
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Calling it again replaces the font, palette and sheet rather than adding to them. Setting the
// sheet polishes widgets that already exist anew, so the call is cheapest before there are any.
void VorkaTheme::apply(QApplication& app)
{
    loadEmbeddedFonts();
    QFont font(QStringLiteral("Segoe UI"));
    // Families are tried in this order, and the list takes the place of the single name given to
    // the constructor. Where Segoe UI is not installed, Noto Sans is tried next, then DejaVu Sans.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    // A pixel size, the unit the sheet's font-size rules use as well; a hotkeyField button, for
    // example, overrides it with 13.
    font.setPixelSize(14);
    app.setFont(font);

    // Serves what the sheet has no rule for, and code that reads the palette directly. setColor()
    // without a group fills the active, inactive and disabled groups alike.
    QPalette pal;
    pal.setColor(QPalette::Window, palette::color(palette::night));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, palette::color(palette::surface));
    pal.setColor(QPalette::AlternateBase, palette::color(palette::panel));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Button, palette::color(palette::surface));
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Highlight, palette::color(palette::blue));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::ToolTipBase, palette::color(palette::panel));
    pal.setColor(QPalette::ToolTipText, Qt::white);
    pal.setColor(QPalette::PlaceholderText, palette::color(palette::white38));
    pal.setColor(QPalette::Link, palette::color(palette::cyan));
    // These must come after the calls above: Text, WindowText and ButtonText without a group also
    // wrote the disabled group, so a disabled colour set earlier would be overwritten with white.
    pal.setColor(QPalette::Disabled, QPalette::Text, palette::color(palette::white38));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, palette::color(palette::white38));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, palette::color(palette::white38));
    app.setPalette(pal);
    app.setStyleSheet(styleSheet());
    WheelGuard::install(app);
}

}  // namespace vorka
