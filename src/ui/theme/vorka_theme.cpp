#include "ui/theme/vorka_theme.h"

#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QApplication>
#include <QPalette>

namespace vorka {

namespace {

QString styleSheet()
{
    return QStringLiteral(R"(
QPushButton[filled="true"] {
    background: #2DA8FF; color: white; border: none; border-radius: 12px;
    padding: 12px 16px; font-weight: 700; letter-spacing: 0.4px;
}
QPushButton[filled="true"]:hover { background: #45B3FF; }
QPushButton[filled="true"]:pressed { background: #1F8EDB; }
QPushButton[filled="true"]:disabled { background: rgba(45,168,255,0.35); color: rgba(255,255,255,0.5); }
QToolButton[iconButton="true"] {
    color: rgba(255,255,255,0.70); background: transparent; border: none; border-radius: 16px; padding: 4px;
}
QToolButton[iconButton="true"]:hover { background: rgba(255,255,255,0.08); }
QToolButton[iconButton="true"]:pressed { background: rgba(255,255,255,0.16); }
QToolTip {
    background: #141428; color: white; border: 1px solid rgba(255,255,255,0.133); border-radius: 8px; padding: 4px 8px;
}
QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,0.20); border-radius: 2px; }
QSlider::sub-page:horizontal { background: #2DA8FF; border-radius: 2px; }
QSlider::handle:horizontal { background: #58E1FF; width: 16px; height: 16px; margin: -6px 0; border-radius: 8px; }
QSlider::handle:horizontal:pressed { border: 6px solid rgba(45,168,255,0.20); margin: -12px -6px; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 2px; }
QScrollBar::handle:vertical { background: rgba(255,255,255,0.16); border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollArea > QWidget > QWidget[transparentContent="true"] { background: transparent; }
QComboBox[cardField="true"], QLineEdit[cardField="true"] {
    background: rgba(255,255,255,0.06); color: white; border: 1px solid rgba(255,255,255,0.14);
    border-radius: 10px; padding: 7px 10px; font-size: 13px; selection-background-color: #2DA8FF;
}
QComboBox[cardField="true"]:focus, QLineEdit[cardField="true"]:focus { border: 1px solid #58E1FF; }
QComboBox[cardField="true"]:disabled { color: rgba(255,255,255,0.38); background: rgba(255,255,255,0.03); }
QComboBox[cardField="true"]::drop-down { border: none; width: 28px; }
QComboBox[cardField="true"]::down-arrow { image: none; width: 0; height: 0; }
QComboBox[cardField="true"] QAbstractItemView {
    background: #141428; color: white; border: 1px solid rgba(255,255,255,0.133);
    selection-background-color: rgba(45,168,255,0.24); outline: none; padding: 4px;
}
QLineEdit[cardField="true"] { lineedit-password-character: 8226; }
QPushButton[liveToggle="true"] { background: #2DA8FF; border: none; border-radius: 12px; }
QPushButton[liveToggle="true"]:hover { border: 1px solid rgba(255,255,255,0.35); }
QPushButton[liveToggle="true"]:pressed { border: 2px solid rgba(0,0,0,0.25); }
QPushButton[liveToggle="true"][live="true"] { background: #FF5364; }
QPushButton[liveToggle="true"]:disabled { background: rgba(45,168,255,0.35); }
QPushButton[liveToggle="true"][live="true"]:disabled { background: rgba(255,83,100,0.35); }
QWidget[liveDot="true"] { background: #FF5364; border-radius: 4px; }
)");
}

}  // namespace

void VorkaTheme::apply(QApplication& app)
{
    loadEmbeddedFonts();
    QFont font(QStringLiteral("Segoe UI"));
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    app.setFont(font);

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
    pal.setColor(QPalette::Disabled, QPalette::Text, palette::color(palette::white38));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, palette::color(palette::white38));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, palette::color(palette::white38));
    app.setPalette(pal);
    app.setStyleSheet(styleSheet());
}

}  // namespace vorka
