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
QPushButton[outlined="true"] {
    background: transparent; color: #58E1FF; border: 1px solid rgba(255,255,255,0.24); border-radius: 12px;
    padding: 11px 16px; font-weight: 600;
}
QPushButton[outlined="true"]:hover { background: rgba(88,225,255,0.08); border-color: rgba(88,225,255,0.6); }
QPushButton[outlined="true"]:pressed { background: rgba(88,225,255,0.16); }
QPushButton[outlined="true"]:disabled { color: rgba(255,255,255,0.38); border-color: rgba(255,255,255,0.12); }
QLineEdit[outlined="true"], QPlainTextEdit[outlined="true"], QComboBox[outlined="true"] {
    background: rgba(255,255,255,0.04); color: white; border: 1px solid rgba(255,255,255,0.24);
    border-radius: 10px; padding: 9px 12px; selection-background-color: #2DA8FF;
}
QLineEdit[outlined="true"]:focus, QPlainTextEdit[outlined="true"]:focus, QComboBox[outlined="true"]:focus {
    border: 1px solid #58E1FF;
}
QComboBox[outlined="true"] QAbstractItemView {
    background: #141428; color: white; border: 1px solid rgba(255,255,255,0.133);
    selection-background-color: rgba(45,168,255,0.24); outline: none; padding: 4px;
}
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
