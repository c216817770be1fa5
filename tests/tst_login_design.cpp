// The main screen's real QML design, driven offscreen with mouse clicks.

#include "account/cadastro.h"
#include "screens/login/login.h"
#include "shell/dialogs.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class TestLoginDesign : public QObject
{
    Q_OBJECT

    struct App
    {
        explicit App(const LocalDbFixture &db)
            : zavi(db.settings(), &services, (prepareQml(engine), &engine))
        {
            zavi.start(zavi.screen<TfrmLogin>());
            window = zavi.window(zavi.screen<TfrmLogin>());
        }
        QQmlEngine engine;
        TestServices services;
        Zavi zavi;
        QQuickWindow *window = nullptr;
        TfrmLogin *login() const { return zavi.existing<TfrmLogin>(); }
        int shownPage() const
        {
            return findItem(window, "tcLogin")->property("currentIndex").toInt();
        }
    };

private slots:
    void welcomePageForANewDevice()
    {
        LocalDbFixture db;
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        QCOMPARE(app.window->title(), QStringLiteral("Zavi"));
        QCOMPARE(app.window->size(), QSize(296, 541));
        QCOMPARE(app.shownPage(), 1);
        QVERIFY(findItem(app.window, "memBoasVindas")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Olá, bem-vindo ao Zavi!\n\nO Zavi é")));
    }

    void menuShowsTheNameAndNavigates()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana Souza"));
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        QCOMPARE(findItem(app.window, "Label1")->property("text").toString(),
                 QStringLiteral("Ana Souza"));
        QQuickItem *pages = findItem(app.window, "tcLogin");
        const auto moving = [&] { return pages->property("moving").toBool(); };
        QVERIFY(!moving()); // the show step sets its page at once

        clickItem(app.window, "SpeedButton1"); // "Sobre"
        QCOMPARE(app.login()->tcLogin()->page(), int(TfrmLogin::ti_3Sobre));
        QCOMPARE(app.shownPage(), 3);
        QVERIFY(moving()); // user actions slide
        QTRY_VERIFY(!moving());
        clickItem(app.window, "SpeedButton4"); // "Voltar ao Menu Principal"
        QTRY_COMPARE(app.shownPage(), 0);
    }

    // The update's slide from the menu to its page shows no page in between, and a
    // settled page shows alone.
    void aSlideShowsOnlyItsTwoPages()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        const QStringList names = {"ti_0Menu",  "ti_1BoasVindas", "ti_2Cadastrar",
                                   "ti_3Sobre", "ti_4Atualizar",  "ti_5Sugestoes"};
        const auto shown = [&] {
            QStringList visible;
            for (const QString &name : names) {
                if (findItem(app.window, name)->isVisible())
                    visible.append(name);
            }
            return visible;
        };
        QCOMPARE(shown(), QStringList{"ti_0Menu"});
        app.login()->tcLogin()->goToPage(TfrmLogin::ti_4Atualizar);
        QTest::qWait(100); // half-way
        QVERIFY(findItem(app.window, "tcLogin")->property("moving").toBool());
        QCOMPARE(shown(), (QStringList{"ti_0Menu", "ti_4Atualizar"}));
        QTRY_COMPARE(shown(), QStringList{"ti_4Atualizar"});
        QCOMPARE(findItem(app.window, "ti_4Atualizar")->x(), 0.0);
    }

    // A full field takes no more and says so, instead of cutting the text silently.
    void aFullFieldSaysSo()
    {
        LocalDbFixture db;
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        app.login()->tcLogin()->setPage(TfrmLogin::ti_2Cadastrar);
        clickItem(app.window, "edEmail");
        typeText(app.window, QString(99, u'a'));
        QVERIFY(!findItem(app.window, "lbEmailLimite")->isVisible());
        typeText(app.window, QStringLiteral("bcd"));
        QTRY_VERIFY(findItem(app.window, "lbEmailLimite")->isVisible());
        QCOMPARE(app.login()->cadastro()->edEmail(), QString(99, u'a') + u'b');
        QVERIFY(findItem(app.window, "lbEmailLimite")
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("100")));
    }

    void secondTapOnSpeechBubblesOpensSuggestionsWithFocus()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        clickItem(app.window, "Image4");
        QTRY_VERIFY(findItem(app.window, "callFale")->isVisible());
        clickItem(app.window, "Image4");
        QCOMPARE(app.shownPage(), 5);
        QVERIFY(!findItem(app.window, "callFale")->isVisible());
        QTRY_COMPARE(app.window->activeFocusItem()->objectName(), QStringLiteral("memMsg"));
    }

    void messageBoxShowsAndCloses()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        clickItem(app.window, "Image3");
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = app.window->findChild<QQuickItem *>("messageText")) &&
                    text->isVisible());
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("Recurso Indisponível nessa plataforma"));
        QVERIFY(findItem(app.window, "CallAmigos")->isVisible());
        QTest::qWait(300); // the box's opening transition
        clickItem(app.window, "messageOk");
        QTRY_VERIFY(!app.zavi.dialogs()->messageOpen());
    }

    void sairClosesTheWindow()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        App app(db);
        QVERIFY(QTest::qWaitForWindowExposed(app.window));
        QSignalSpy closed(app.login(), &TfrmLogin::closed);
        clickItem(app.window, "btSair");
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(!app.window->isVisible());
    }
};

QTEST_MAIN(TestLoginDesign)
#include "tst_login_design.moc"
