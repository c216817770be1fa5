// The desktop's phone dialer, end to end under a real X server (ctest runs this test
// under xvfb-run; the offscreen platform hands no link to the desktop). The desktop is
// one of the test's own: where it has an application for tel: links, whose command
// writes the link it is given to a file, "Sim" on the card's question hands it tel: and
// the number; where it has none, the phone says that the device places no calls.

#include "app/desktop.h"
#include "screens/adicionais/adicionais.h"
#include "screens/login/login.h"
#include "shell/dialogs.h"
#include "shell/zavi.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString number = QStringLiteral("7932190000");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A desktop of the test's own: its data and configuration folders, where only what the
// test puts is found, with or without an application for tel: links.
class TestDesktop
{
public:
    explicit TestDesktop(bool withDialer)
    {
        for (const char *folder : {"data/applications", "config", "system"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
        if (withDialer)
            installDialer();
    }
    void installDialer()
    {
        // The call lands whole: written aside, then renamed.
        const QString program = m_dir.filePath(QStringLiteral("discador"));
        const QString call = callFile();
        m_ready = writeFile(program, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.tmp' && "
                                                    "mv '%1.tmp' '%1'\n")
                                         .arg(call)
                                         .toUtf8()) &&
                  QFile::setPermissions(program,
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
                  writeFile(m_dir.filePath(QStringLiteral("data/applications/discador.desktop")),
                            QStringLiteral("[Desktop Entry]\nType=Application\nName=Discador\n"
                                           "Exec=%1 %u\nMimeType=x-scheme-handler/tel;\n")
                                .arg(program)
                                .toUtf8()) &&
                  writeFile(m_dir.filePath(QStringLiteral("config/mimeapps.list")),
                            "[Default Applications]\nx-scheme-handler/tel=discador.desktop\n");
    }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QString callFile() const { return m_dir.filePath(QStringLiteral("chamada")); }

private:
    QTemporaryDir m_dir;
    bool m_ready = true;
};

// A registered device whose one contact is the Prefeitura de Aracaju, with `column` set
// to `value`.
void oneContact(const LocalDbFixture &db, const QString &column, const QString &value)
{
    db.registerUser(1, QStringLiteral("Ana"));
    db.exec(QStringLiteral("DELETE FROM contatos_tb"));
    db.exec(QStringLiteral("INSERT INTO contatos_tb (Id, orgao, %1, cargo, esfera) "
                           "VALUES (1, 'Prefeitura de Aracaju', ?, 7, 0)")
                .arg(column),
            {value});
}

// Taps from the menu to the first municipal contact's card: its window, or null when a
// step does not come.
QQuickWindow *openCard(DesignedApp &app)
{
    QQuickWindow *window = app.open<TfrmAdicionais>("Button3"); // "Adicionais"
    if (!window || !pageInPlace(window, "ti_0Adicionais"))
        return nullptr;
    clickItem(window, "btAdicionaisContatos");
    if (!pageInPlace(window, "ti_1Esferas"))
        return nullptr;
    clickItem(window, "btMunicipal");
    if (!pageInPlace(window, "ti_2Contatos"))
        return nullptr;
    clickListItem(window, "lboxContatos", 0);
    return pageInPlace(window, "ti_3ContatosDetalhes") ? window : nullptr;
}

} // namespace

class TestDiscador : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: ctest runs this test under xvfb-run");
    }

    // A dialer installed while the app runs is found: the tap after the desktop's
    // next answer calls through it.
    void aDialerInstalledLaterIsFound()
    {
        TestDesktop desktop(false);
        DesktopDialer dialer;
        QVERIFY(!dialer.available());
        desktop.installDialer();
        QVERIFY(desktop.ready());
        QTRY_VERIFY_WITH_TIMEOUT(dialer.available(), 10000);
    }

    void theDesktopsDialerTakesTheNumber_data()
    {
        QTest::addColumn<bool>("withDialer");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("called"); // what the dialer was handed, if anything
        QTest::newRow("a dialer, Sim") << true << "questionYes"
                                       << "tel:" + number;
        QTest::newRow("a dialer, Não") << true << "questionNo" << QString();
        QTest::newRow("no dialer") << false << QString() << QString();
    }
    void theDesktopsDialerTakesTheNumber()
    {
        QFETCH(bool, withDialer);
        QFETCH(QString, answer);
        QFETCH(QString, called);
        TestDesktop desktop(withDialer);
        QVERIFY(desktop.ready());
        LocalDbFixture db;
        oneContact(db, QStringLiteral("fone1_gabinete"), number);
        DesktopServices services;
        DesignedApp app(db.settings(), &services);
        Zavi &zavi = app.zavi;
        QQuickWindow *window = openCard(app);
        QVERIFY(window);

        if (!withDialer) {
            UrlRecorder handedOver({QStringLiteral("tel")});
            clickItem(window, "lbFoneOrgao");
            QQuickItem *message = findItem(window, "messageText");
            QTRY_VERIFY(message->isVisible());
            QCOMPARE(message->property("text").toString(),
                     QStringLiteral("Esse dispositivo não realiza chamadas."));
            QVERIFY(!findItem(window, "questionYes")->isVisible());
            clickItem(window, "messageOk");
            QTRY_VERIFY(!message->isVisible());
            QCOMPARE(handedOver.urls, QList<QUrl>());
            return;
        }
        clickItem(window, "lbFoneOrgao");
        QTRY_VERIFY(findItem(window, "questionYes")->isVisible());
        QCOMPARE(zavi.dialogs()->question(),
                 QStringLiteral("Deseja ligar para Prefeitura de Aracaju?"));
        clickItem(window, answer);
        QTRY_VERIFY(!findItem(window, "questionYes")->isVisible());
        QFile call(desktop.callFile());
        if (called.isEmpty()) {
            // The dialer would have been started by now.
            QTest::qWait(2000);
            QVERIFY(!call.exists());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(call.exists(), 10000);
            QVERIFY(call.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(call.readAll()), called);
        }
        QCOMPARE(zavi.dialogs()->shownMessages(), QStringList());
    }

    // On a desktop with no mail program, the card's e-mail and the share sheet's
    // "E-mail" say so at once and offer "Copiar", which copies what would have gone.
    void withoutAMailProgramTheTextIsCopied_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<bool>("wholeCard"); // else the address alone
        QTest::newRow("the card's e-mail") << QStringList{"lbEmailOrgao"} << false;
        QTest::newRow("the share sheet's E-mail") << QStringList{"Image1", "shareEmail"} << true;
    }
    void withoutAMailProgramTheTextIsCopied()
    {
        QFETCH(QStringList, taps);
        QFETCH(bool, wholeCard);
        const QString address = QStringLiteral("gabinete@aracaju.se.gov.br");
        TestDesktop desktop(false);
        LocalDbFixture db;
        oneContact(db, QStringLiteral("email_gabinete"), address);
        DesktopServices services;
        DesignedApp app(db.settings(), &services);
        QQuickWindow *window = openCard(app);
        QVERIFY(window);
        QGuiApplication::clipboard()->clear();

        UrlRecorder handedOver({QStringLiteral("mailto")});
        for (const QString &tap : std::as_const(taps)) {
            QTRY_VERIFY(findItem(window, tap.toLatin1())->isVisible());
            clickItem(window, tap.toLatin1());
        }
        QQuickItem *copy = findItem(window, "messageAction");
        QTRY_VERIFY(copy->isVisible());
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copiar"));
        QVERIFY(app.zavi.dialogs()->message().startsWith(
            QStringLiteral("Não há um programa de e-mail neste computador.")));
        clickItem(window, "messageAction");
        QTRY_VERIFY(!app.zavi.dialogs()->messageOpen());
        const QString text = QGuiApplication::clipboard()->text();
        if (wholeCard) {
            QVERIFY2(text.startsWith(QStringLiteral("Prefeitura de Aracaju")) &&
                         text.contains(address) && text.count(u'\n') > 3,
                     qPrintable(text));
        } else {
            QCOMPARE(text, address);
        }
        QCOMPARE(app.zavi.dialogs()->notice(), QStringLiteral("Texto copiado."));
        QCOMPARE(handedOver.urls, QList<QUrl>());
    }
};

int main(int argc, char *argv[])
{
    // The real desktop's way of opening links, and none of the session's own desktop:
    // each case makes the desktop it needs.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
        qunsetenv(name);
    QGuiApplication app(argc, argv);
    TestDiscador test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_discador.moc"
