/*
 * Tests the sidebar's cards and small widgets one by one, without a controller: values go in
 * through setters, and the results are read from properties, signals, the clipboard and grabbed
 * pictures, where QR codes are decoded and pixels sampled. Tests that depend on layout stack their
 * cards in a SidebarPage, whose shoot() sizes, shows and grabs the page. Animations are expected
 * to be off, so entrances end at once; the two entrance tests turn them on for a while, and
 * cleanup() turns them off after every test.
 */
#include "support/interface_language.h"
#include "support/qr_decode.h"
#include "ui/sidebar/connection_card.h"
#include "ui/sidebar/logo_banner.h"
#include "ui/sidebar/pairing_card.h"
#include "ui/theme/theme.h"
#include "ui/widgets/anim_in.h"
#include "ui/widgets/glow_layer.h"
#include "ui/widgets/gradient_text.h"
#include "ui/widgets/lang_pill.h"
#include "ui/widgets/pulse.h"
#include "ui/widgets/qr_code_view.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vorka;
using vorka::test::decodeQrCodes;

namespace {

// A dark page with a sidebar-like glass panel whose content column holds the given
// cards at the usual sidebar width, the way the host screen stacks them.
struct SidebarPage {
    QWidget page;
    // Owned by the page through its layouts; cards added to it are owned the same way and go when
    // the page goes.
    QWidget* column = nullptr;

    // Builds page, glass panel and content column from the outside in. The outer margins take 14
    // pixels on each side, so the page is made 28 wider than asked: 330 gives a page of 358 and a
    // panel of 330. The column's own margins then narrow the cards further.
    explicit SidebarPage(int width = 330)
    {
        page.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, palette::color(palette::night));
        page.setPalette(pal);
        auto* outer = new QVBoxLayout(&page);
        outer->setContentsMargins(14, 14, 14, 14);
        auto* panel = new GlassCard(QMargins(0, 0, 0, 0), false);
        outer->addWidget(panel);
        column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->setSpacing(12);
        panel->body()->addWidget(column);
        // The height is provisional; shoot() replaces it with the one the content needs.
        page.resize(width + 28, 200);
    }
    void add(QWidget* widget) { column->layout()->addWidget(widget); }
    // QLayout has no addStretch(). The cast holds because the constructor gives the column a
    // QVBoxLayout.
    void addStretch() { static_cast<QVBoxLayout*>(column->layout())->addStretch(1); }
    // Sizes the page to its content, shows it, saves the picture at the path and returns it. Add
    // the cards first, since the height is worked out here.
    QImage shoot(const QString& path)
    {
        // Wrapped text needs more height the narrower the page is, so the height is asked for at
        // the actual width; without such a dependency, the size hint is used.
        const int height = page.hasHeightForWidth() ? page.heightForWidth(page.width()) : -1;
        page.resize(page.width(), height > 0 ? height : page.sizeHint().height());
        page.show();
        // Lets the layouts settle and the entrance animations finish before the picture is taken.
        QCoreApplication::processEvents();
        const QImage shot = page.grab().toImage();
        shot.save(path);
        return shot;
    }
};

// Gives the widget's rectangle in the coordinates of any widget above it, so that widgets with
// different parents can be compared, or pixels found in a picture of the ancestor.
QRect geometryIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

class TestSidebarCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VorkaTheme::apply(*qApp);
        // Many checks below look at final positions directly after showing, which is valid only
        // while animations are off.
        QCOMPARE(animationSpeed(), 0.0);
    }
    // Runs after every test, also after one that stopped at a failed check, so a speed of 0.25
    // cannot leak into the next test.
    void cleanup() { setAnimationSpeed(0); }

    void pulseHaloGrowsThenFadesInsideItsBox()
    {
        QCOMPARE(Pulse::discDiameter(0), 9.6);
        // The diameter grows evenly up to 0.4 and then holds. At 0.2, half of the growth is done:
        // 9.6 + (16 - 9.6) / 2 = 12.8.
        QCOMPARE(Pulse::discDiameter(0.2), 12.8);
        QCOMPARE(Pulse::discDiameter(0.4), 16.0);
        double previous = 0;
        for (int i = 0; i <= 100; ++i) {
            const double v = i / 100.0;
            const double d = Pulse::discDiameter(v);
            // 16 is also the side of the widget's box, so the disc never needs more room than the
            // widget has.
            QVERIFY2(d <= 16.0, qPrintable(QString::number(v)));
            QVERIFY(d >= previous);
            if (v >= 0.4)
                QCOMPARE(d, 16.0);
            previous = d;
        }
        QCOMPARE(Pulse::discOpacity(0), 1.0);
        // Just before the end the disc must be almost gone, so that it fades out instead of
        // vanishing in one step.
        QVERIFY(Pulse::discOpacity(0.99) < 0.02);
        QCOMPARE(Pulse::discOpacity(1.0), 0.0);
    }

    void pulseDrawsDotAndGlowBeyondItsBox()
    {
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::black);
        host.setPalette(pal);
        host.resize(80, 80);
        auto* pulse = new Pulse(&host);
        pulse->setColor(palette::green);
        // The 16 x 16 box at (32, 32) covers pixels 32 to 47 on both axes. So (40, 40) lies at its
        // middle, (40, 29) three pixels above its top edge and (40, 33) just inside that edge.
        pulse->move(32, 32);
        QCOMPARE(pulse->size(), QSize(16, 16));
        host.show();
        const QImage shot = host.grab().toImage();
        shot.save("/tmp/vorka_pulse.png");
        const QColor centre = shot.pixelColor(40, 40);
        QCOMPARE(centre.rgb(), palette::color(palette::green).rgb());
        // The glow shows a few pixels outside the 16 x 16 box, without a seam at its edge.
        const QColor outside = shot.pixelColor(40, 29);
        const QColor inside = shot.pixelColor(40, 33);
        // More green than red shows that the light comes from the dot's colour and is not a
        // neutral grey.
        QVERIFY(outside.green() > 10 && outside.green() > outside.red());
        QVERIFY(qAbs(inside.green() - outside.green()) < 80);
        // Far from the dot the host must stay black, so the glow has an end.
        QCOMPARE(shot.pixelColor(2, 2).rgb(), QColor(Qt::black).rgb());
    }

    void dotColorFollowsLinkState_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("paired");
        // Colours are written as 0xAARRGGBB, the layout of QRgb.
        QTest::addColumn<uint>("color");
        QTest::newRow("connected") << true << true << 0xFF33E39Cu;
        // A live link decides the colour alone; the paired flag counts only without one.
        QTest::newRow("connected, no pairing flag") << true << false << 0xFF33E39Cu;
        QTest::newRow("paired, connecting") << false << true << 0xFFFFC34Du;
        QTest::newRow("neither") << false << false << 0x4DFFFFFFu;
    }
    void dotColorFollowsLinkState()
    {
        // The colour comes from the theme's style sheet, through the dot's "link" property,
        // also when the card goes from one state to another.
        QFETCH(bool, live);
        QFETCH(bool, paired);
        QFETCH(uint, color);
        ConnectionCard card;
        // Starts from the opposite of both flags, so the colour checked below has to come from a
        // change. The row "connected", for instance, passes through "neither" first.
        card.setState(!live, !paired, QStringLiteral("Before"));
        card.setState(live, paired, QStringLiteral("Live"));
        QCOMPARE(card.pulse()->color(), QRgb(color));
        QCOMPARE(card.statusText(), QStringLiteral("Live"));
        // The translucent white of the "neither" row mixes with the card behind it, so its pixel
        // would not equal the colour itself.
        if (qAlpha(color) == 255) {  // an opaque dot shows its own colour at its centre
            card.resize(300, card.sizeHint().height());
            const QImage shot = card.grab().toImage();
            const QPoint dot = card.pulse()->mapTo(&card, card.pulse()->rect().center());
            QCOMPARE(shot.pixelColor(dot).rgb(), QColor::fromRgba(color).rgb());
        }
    }

    void pairingCardShowsTheCodeItIsGiven_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("copyable");
        QTest::newRow("empty code from the server") << QString("") << false;
        QTest::newRow("no code yet") << QString("------") << false;
        QTest::newRow("a code") << QString("123456") << true;
    }
    void pairingCardShowsTheCodeItIsGiven()
    {
        QFETCH(QString, code);
        QFETCH(bool, copyable);
        PairingCard card;
        // A real code comes first, so the rows without one also prove that the old code goes away
        // and the copy button is disabled again.
        card.setCode(QStringLiteral("482913"));
        card.setCode(code);
        QCOMPARE(card.code(), code);
        QCOMPARE(card.findChild<GradientText*>()->text(), code);
        QCOMPARE(card.copyButton()->isEnabled(), copyable);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The clipboard is given a known text, so a click that must copy nothing can be told from
        // one that copied.
        clipboard->setText(QStringLiteral("something else"));
        card.show();
        QTest::mouseClick(card.copyButton(), Qt::LeftButton);
        // A disabled button ignores the click, so the earlier text has to survive in the two rows
        // without a usable code.
        QCOMPARE(clipboard->text(), copyable ? code : QStringLiteral("something else"));
    }

    void pairingCardWaitsForACode()
    {
        PairingCard card;
        // Six dashes stand for "no code yet", both before the first setCode() and when they are
        // passed in later.
        QCOMPARE(card.code(), QStringLiteral("------"));
        QVERIFY(!card.copyButton()->isEnabled());
        QCOMPARE(card.copyButton()->property("iconButton").toBool(), true);
    }

    void pairingCardOffersAQrCodeForAPageAndACode_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("address");  // empty: no QR code
        const QString page = QStringLiteral("https://192.168.1.20:8443/phone");
        QTest::newRow("page and code") << page << "482913"
                                       << "https://192.168.1.20:8443/phone?code=482913";
        QTest::newRow("no code yet") << page << "------" << QString();
        QTest::newRow("empty code") << page << "" << QString();
        // A null string makes an empty QUrl, which the card takes as having no phone page.
        QTest::newRow("no page") << QString() << "482913" << QString();
    }
    void pairingCardOffersAQrCodeForAPageAndACode()
    {
        QFETCH(QString, page);
        QFETCH(QString, code);
        QFETCH(QString, address);
        PairingCard card;
        card.setPhonePage(QUrl(page));
        // Another valid code goes in first, so rows that expect no QR code also catch an old one
        // left on the card.
        card.setCode(QStringLiteral("111111"));
        card.setCode(code);
        card.resize(300, card.sizeHint().height());
        card.show();
        QCOMPARE(card.qrCode()->isVisible(), !address.isEmpty());
        const QImage shot = card.grab().toImage();
        // Decoding the whole card checks the picture itself: no QR code may be readable when none
        // is offered, and exactly one otherwise.
        QCOMPARE(decodeQrCodes(shot), address.isEmpty() ? QStringList() : QStringList {address});
    }

    void pairingCardQrCodeFollowsTheCodeAndThePage()
    {
        PairingCard card;
        card.setCode(QStringLiteral("482913"));
        // The page arrives after the code here, while the test above sets it before. Either order
        // must lead to the same QR code.
        card.setPhonePage(QUrl(QStringLiteral("https://10.0.0.5:8443/phone")));
        card.resize(300, card.sizeHint().height());
        card.show();
        QCOMPARE(decodeQrCodes(card.grab().toImage()), QStringList {"https://10.0.0.5:8443/phone?code=482913"});
        card.setCode(QStringLiteral("771204"));
        QCOMPARE(decodeQrCodes(card.grab().toImage()), QStringList {"https://10.0.0.5:8443/phone?code=771204"});
        card.setCode(QStringLiteral("------"));  // the server is gone: nothing to offer
        QVERIFY(!card.qrCode()->isVisible());
        // The card keeps its page while there is no code, so a new code alone brings the QR code
        // back.
        card.setCode(QStringLiteral("300511"));
        QVERIFY(card.qrCode()->isVisible());
        QCOMPARE(decodeQrCodes(card.grab().toImage()), QStringList {"https://10.0.0.5:8443/phone?code=300511"});
        // Without a page the QR code goes, although the card still holds a valid code.
        card.setPhonePage(QUrl());
        QVERIFY(!card.qrCode()->isVisible());
    }

    void pairingCardWithAQrCodeFitsTheSidebar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("english");
        QTest::newRow("usual, tr") << 330 << false;
        QTest::newRow("narrowest, en") << 280 << true;
    }
    void pairingCardWithAQrCodeFitsTheSidebar()
    {
        QFETCH(int, width);
        QFETCH(bool, english);
        SidebarPage page(width);
        // Set before the card is built, so the texts have their final length when the page is
        // measured.
        const test::InterfaceLanguage shown(english ? Language::en : Language::tr);
        auto* pairing = new PairingCard;
        pairing->setPhonePage(QUrl(QStringLiteral("https://192.168.1.20:8443/phone")));
        pairing->setCode(QStringLiteral("482913"));
        // The wrapper takes ownership of the card and the page that of the wrapper, so the plain
        // pointer stays valid as long as the page lives.
        page.add(new AnimIn(pairing, 100));
        page.add(new AnimIn(new ConnectionCard, 180));
        // The width goes into the file name, so the two rows do not overwrite each other's
        // picture.
        const QImage shot = page.shoot(QStringLiteral("/tmp/vorka_pairing_qr_%1.png").arg(width));
        QCOMPARE(decodeQrCodes(shot), QStringList {"https://192.168.1.20:8443/phone?code=482913"});
        // Everything in the card lies inside it, the QR code whole at its asked size.
        const QRect cardBox = pairing->rect();
        for (QWidget* w : pairing->findChildren<QWidget*>()) {
            // Hidden widgets need no valid place, and a glow is meant to reach beyond the card it
            // surrounds.
            if (w->isVisible() && !qobject_cast<GlowLayer*>(w))
                QVERIFY2(cardBox.contains(geometryIn(w, pairing)), w->metaObject()->className());
        }
        // A layout short of room may squeeze a widget below its hint, and a smaller QR code would
        // be harder to scan.
        QCOMPARE(pairing->qrCode()->size(), pairing->qrCode()->sizeHint());
    }

    void pairingCardWithoutAPageIsAsBefore()
    {
        // A card that had a QR code and lost its page again looks exactly like one that
        // never had one: same height, same pixels.
        PairingCard plain;
        PairingCard cleared;
        plain.setCode(QStringLiteral("482913"));
        cleared.setCode(QStringLiteral("482913"));
        cleared.setPhonePage(QUrl(QStringLiteral("https://10.0.0.5:8443/phone")));
        // Makes sure that the QR code really took up room; otherwise the equal sizes below would
        // prove nothing.
        QVERIFY(cleared.sizeHint().height() > plain.sizeHint().height() + 100);
        cleared.setPhonePage(QUrl());
        QCOMPARE(cleared.sizeHint(), plain.sizeHint());
        // Both cards get the same width and their own hinted height. QImage compares size as well
        // as pixels, so a difference in either one fails the test.
        for (PairingCard* card : {&plain, &cleared}) {
            card->resize(300, card->sizeHint().height());
            card->show();
        }
        QCOMPARE(cleared.grab().toImage(), plain.grab().toImage());
    }

    void pairingCardCaptionsTheQrCodeInBothLanguages()
    {
        PairingCard card;
        card.setPhonePage(QUrl(QStringLiteral("https://10.0.0.5:8443/phone")));
        card.setCode(QStringLiteral("482913"));
        // Collects the labels anew on each call, so the second call sees the texts after the
        // language change.
        auto captions = [&] {
            QStringList all;
            for (auto* label : card.findChildren<QLabel*>())
                all << label->text();
            return all;
        };
        QVERIFY2(captions().contains("Telefonla okut"), qPrintable(captions().join('|')));
        // The QR code is a picture, so a screen reader gets the caption's words as its name.
        QCOMPARE(card.qrCode()->accessibleName(), QStringLiteral("Telefonla okut"));
        const test::InterfaceLanguage english(Language::en);
        // The card was built in Turkish and is not rebuilt, so this checks that it changes its
        // texts while it lives.
        QVERIFY2(captions().contains("Scan with your phone"), qPrintable(captions().join('|')));
        QCOMPARE(card.qrCode()->accessibleName(), QStringLiteral("Scan with your phone"));
    }

    void langPillReportsEveryPress()
    {
        LangPill pill(QStringLiteral("TR"));
        pill.show();
        QCOMPARE(pill.cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy spy(&pill, &LangPill::tapped);
        QTest::mouseClick(&pill, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!pill.isSelected());  // a press is only a wish
        // Selection is set from outside only; the pill reports a press and leaves the decision to
        // its owner.
        pill.setSelected(true);
        QVERIFY(pill.isSelected());
        QTest::mouseClick(&pill, Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        // Pressing a selected pill is reported as well and does not switch it off.
        QVERIFY(pill.isSelected());
        // A press that is dragged off the pill is no press.
        QTest::mousePress(&pill, Qt::LeftButton);
        // The point lies above and to the left of the pill, outside its box, so the release
        // cancels the press.
        QTest::mouseRelease(&pill, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(spy.count(), 2);
        // Space, Enter and Return press it too.
        QTest::keyClick(&pill, Qt::Key_Space);
        QTest::keyClick(&pill, Qt::Key_Return);
        QTest::keyClick(&pill, Qt::Key_Enter);
        // Two mouse clicks and three keys make 5; the cancelled press adds nothing.
        QCOMPARE(spy.count(), 5);
    }

    void langPillTakesItsColoursFromTheTheme_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<uint>("fill");
        QTest::addColumn<uint>("border");
        QTest::addColumn<uint>("ink");
        QTest::newRow("selected") << true << 0x3D2DA8FFu << 0xFF58E1FFu << 0xFFFFFFFFu;
        QTest::newRow("not selected") << false << 0x1AFFFFFFu << 0x3DFFFFFFu << 0xB3FFFFFFu;
    }
    void langPillTakesItsColoursFromTheTheme()
    {
        QFETCH(bool, selected);
        QFETCH(uint, fill);
        QFETCH(uint, border);
        QFETCH(uint, ink);
        LangPill pill(QStringLiteral("EN"));
        // Goes through the opposite state first. A style sheet rule that depends on a property
        // takes effect only when the widget is polished again, so the colours below show that
        // setSelected() brings that about.
        pill.setSelected(!selected);
        pill.setSelected(selected);
        QCOMPARE(pill.property("selected").toBool(), selected);
        // These properties hold the colours the style sheet assigned, alpha included, so rgba() is
        // compared and not rgb().
        QCOMPARE(pill.property("fill").value<QColor>().rgba(), QRgb(fill));
        QCOMPARE(pill.property("border").value<QColor>().rgba(), QRgb(border));
        QCOMPARE(pill.property("ink").value<QColor>().rgba(), QRgb(ink));
    }

    void logoCaptionHasTwoSpacesInBothLanguages()
    {
        QCOMPARE(LogoBanner::caption(), QStringLiteral("MASAUSTU  SUNUCU"));
        {
            // The inner braces end this object's life before the banner below is built.
            const test::InterfaceLanguage english(Language::en);
            QCOMPARE(LogoBanner::caption(), QStringLiteral("DESKTOP  HOST"));
        }
        LogoBanner banner;
        QVERIFY(banner.sizeHint().width() > 200);  // from the image's aspect ratio
    }

    void textsSwitchWithLanguage()
    {
        PairingCard pairing;
        ConnectionCard connection;
        // Gathers the texts both cards show at the moment of the call, plus the copy button's
        // tooltip, so one function serves both languages.
        auto texts = [&] {
            QStringList all;
            // The list needs a single element type, hence the casts to the common base class.
            for (QWidget* card : {static_cast<QWidget*>(&pairing), static_cast<QWidget*>(&connection)}) {
                for (auto* label : card->findChildren<SectionLabel*>())
                    all << label->shownText();
                // Labels set in a font family other than the application's are left out.
                for (auto* label : card->findChildren<QLabel*>())
                    if (label->font().family() == QApplication::font().family())
                        all << label->text();
            }
            all << pairing.copyButton()->toolTip();
            return all;
        };
        QStringList tr = texts();
        QVERIFY2(tr.contains("ESLESTIRME KODU"), qPrintable(tr.join('|')));
        QVERIFY(tr.contains("Bu kodu VORKA Mobile uygulamasinda gir."));
        QVERIFY(tr.contains("Kopyala"));
        QVERIFY(tr.contains("BAGLANTI"));

        const test::InterfaceLanguage english(Language::en);
        // Read from the same two cards, which have to change their texts without being rebuilt.
        const QStringList en = texts();
        QVERIFY2(en.contains("PAIRING CODE"), qPrintable(en.join('|')));
        QVERIFY(en.contains("Enter this on VORKA Mobile."));
        QVERIFY(en.contains("Copy"));
        QVERIFY(en.contains("LINK"));
    }

    void animInEndsWithTheCardAtItsLayoutPlace()
    {
        SidebarPage page;
        auto* card = new ConnectionCard;
        auto* wrapper = new AnimIn(card, 180);
        page.add(wrapper);
        // The stretch takes up spare height, so the wrapper is not blown up when the page grows.
        page.addStretch();
        QCOMPARE(wrapper->sizeHint(), card->sizeHint());
        // The entrance waits for the first showing; until then the wrapper stands at its start.
        QCOMPARE(wrapper->progress(), 0.0);
        page.page.show();
        QCoreApplication::processEvents();
        // Animations are off under test: the entrance completes at once.
        QCOMPARE(wrapper->progress(), 1.0);
        QVERIFY(card->isVisible());
        // At the end the card fills its wrapper exactly, with no offset left over.
        QCOMPARE(geometryIn(card, &page.page), geometryIn(wrapper, &page.page));
        // The opacity effect is there only during the entrance and has to be gone afterwards.
        QVERIFY(!card->graphicsEffect());

        // With animations on, the card starts low and transparent and then settles.
        setAnimationSpeed(0.25);
        wrapper->replay();
        // Read before any events are processed, so the animation cannot have moved far from its
        // start.
        QVERIFY(wrapper->progress() < 0.5);
        QVERIFY(geometryIn(card, &page.page).top() > geometryIn(wrapper, &page.page).top());
        QVERIFY(qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect()));
        // The macro keeps the event loop running while it waits, which the animation needs to
        // advance. The 5 seconds are only an upper limit.
        QTRY_COMPARE_WITH_TIMEOUT(wrapper->progress(), 1.0, 5000);
        QCOMPARE(geometryIn(card, &page.page), geometryIn(wrapper, &page.page));
        QVERIFY(!card->graphicsEffect());

        // Showing again or resizing does not replay it; the card follows the wrapper.
        page.page.hide();
        page.page.show();
        page.page.resize(page.page.width() + 40, page.page.height() + 30);
        QCoreApplication::processEvents();
        QCOMPARE(wrapper->progress(), 1.0);
        QCOMPARE(geometryIn(card, &page.page), geometryIn(wrapper, &page.page));

        // The wrapper owns the card.
        QPointer<ConnectionCard> watch(card);
        // The wrapper is a child of the column. Deleting it takes it out of its parent, so the
        // page will not delete it a second time, and the QPointer turns null once the card is
        // destroyed.
        delete wrapper;
        QVERIFY(watch.isNull());
    }

    void pairingCardGlowFadesInWithTheCard()
    {
        SidebarPage page;
        auto* card = new PairingCard;
        auto* wrapper = new AnimIn(card, 100);
        page.add(wrapper);
        page.page.show();
        // Searched from the column, because the glow has to reach past the card and so cannot be
        // clipped to it.
        auto* glow = page.column->findChild<GlowLayer*>();
        QVERIFY(glow);
        QVERIFY(glow->isVisible());
        // The glow lies around the card, beyond its edges.
        QVERIFY(glow->geometry().contains(card->geometry()));
        // geometry() is relative to the parent, so these comparisons rest on the glow and the card
        // having the same one. Containing the card without being equal to it means that the glow
        // sticks out.
        QVERIFY(glow->geometry() != card->geometry());
        QCOMPARE(glow->opacity(), 1.0);

        setAnimationSpeed(0.25);
        wrapper->replay();
        // replay() sets the glow back along with the card; a glow left at full strength would
        // surround a card that is still transparent.
        QVERIFY(glow->opacity() < 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(glow->opacity(), 1.0, 5000);
        QVERIFY(glow->geometry().contains(card->geometry()));
    }

    void cardsRenderAtSidebarWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("usual") << 330;
        QTest::newRow("narrowest") << 280;
    }
    void cardsRenderAtSidebarWidth()
    {
        QFETCH(int, width);
        SidebarPage page(width);
        auto* pills = new QHBoxLayout;
        pills->addStretch(1);
        auto* tr = new LangPill(QStringLiteral("TR"));
        auto* en = new LangPill(QStringLiteral("EN"));
        tr->setSelected(true);
        pills->addWidget(tr);
        pills->addSpacing(6);
        pills->addWidget(en);
        // A nested layout hands its widgets to the column, which then owns the pills.
        static_cast<QVBoxLayout*>(page.column->layout())->addLayout(pills);
        page.add(new LogoBanner);
        auto* pairing = new PairingCard;
        pairing->setCode(QStringLiteral("482913"));
        page.add(new AnimIn(pairing, 100));
        auto* connection = new ConnectionCard;
        connection->setState(true, true, QStringLiteral("Live"));
        page.add(new AnimIn(connection, 180));
        auto* paired = new ConnectionCard;
        // A long status makes the text wrap, most of all at 280, and so tests the height that
        // shoot() works out for the width.
        paired->setState(false, true, QStringLiteral("Phone joined. Connecting to the camera stream..."));
        page.add(new AnimIn(paired, 260));
        const QImage shot = page.shoot(QStringLiteral("/tmp/vorka_sidebar_cards_%1.png").arg(width));

        // The code is painted in the brand colours: cyan at its left, pink-violet at its right.
        auto* code = pairing->findChild<GradientText*>();
        const QRect codeBox = geometryIn(code, &page.page);
        int cyanish = 0;
        int pinkish = 0;
        // right() and bottom() are the last pixels inside a QRect, so both loops include them.
        for (int x = codeBox.left(); x <= codeBox.right(); ++x) {
            for (int y = codeBox.top(); y <= codeBox.bottom(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                // Ranges are used because smoothed edges and the gradient give many shades.
                if (c.green() > 170 && c.blue() > 200 && c.red() < 140)
                    ++cyanish;
                if (c.red() > 180 && c.blue() > 120 && c.green() < 120)
                    ++pinkish;
            }
        }
        // More than 20 pixels of each kind rule out a few stray edge pixels. The message gives
        // both counts when the check fails.
        QVERIFY2(cyanish > 20 && pinkish > 20, qPrintable(QStringLiteral("%1 %2").arg(cyanish).arg(pinkish)));
        // The pairing card's face is its own blue-purple, not the dark glass.
        const QRect pairingBox = geometryIn(pairing, &page.page);
        const QColor face = shot.pixelColor(pairingBox.left() + 30, pairingBox.bottom() - 6);
        // A neutral face would have nearly equal channels; blue has to lead green by more than 30.
        QVERIFY(face.blue() > 70 && face.blue() > face.green() + 30);
        // The banner fills its row in full height.
        auto* banner = page.column->findChild<LogoBanner*>();
        QVERIFY(banner->height() >= 74);
    }
};

QTEST_MAIN(TestSidebarCards)
#include "tst_sidebar_cards.moc"
