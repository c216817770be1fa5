// Screen readers, the keyboard and contrast, through the real designs: Qt's accessibility
// tree of every page of every screen (and of the boxes over them), presses made through
// it, a road travelled with keys alone, and the contrast of every text the pages show.

#include "app/desktopshare.h"
#include "screens/adicionais/adicionais.h"
#include "screens/browser/browser.h"
#include "screens/busca/busca.h"
#include "screens/glossario/glossario.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/dialogs.h"
#include "shell/listfilter.h"
#include "shell/palette.h"
#include "shell/tabcontrol.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"
#include "tests/webfixtures.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// A contact whose every field is filled, beside the shipped ones.
const QString contact = QStringLiteral("Secretaria Municipal de Exemplo");

// The organisation's name is the only bound value, so the row and the lookups through `contact`
// share one constant. The name has to match exactly one row for card() to open this contact.
void addContact(const LocalDbFixture &db)
{
    db.exec(QStringLiteral("INSERT INTO contatos_tb VALUES (900, ?, 'Maria da Silva Exemplo', "
                           "'João Pereira Exemplo', 'https://www.exemplo.se.gov.br/', "
                           "'imprensa@exemplo.se.gov.br', 'gabinete@exemplo.se.gov.br', "
                           "'79999990001', '79999990002', '7932190003', '7932190000', 2, 0)"),
            {contact});
}

// A page of a screen as the user reaches it: the steps from the menu (taps and choices
// through the screens' handlers), the screen's window, and its page stack.
struct Page
{
    // Also the data row's tag and the key by which pressDoesWhatATapDoes() finds the page. Keep it
    // unique: that search stops at the first match, so a second page with the same name would not
    // be reached by name.
    const char *name;
    const char *stack; // the page stack's object name; null for a screen with one page
    const char *page;  // the page's object name (the box's, for a box over a page)
    // Starts from a shown menu and returns the form whose window holds the page. It need not wait
    // for windows or slides, because the free function reach() does that afterwards.
    std::function<TForm *(DesignedApp &)> reach;
};

// Goes through the menu's own click handler instead of showing the screen directly, so the screen
// is prepared just as it is for a user.
TfrmPoderes *powers(DesignedApp &app)
{
    app.zavi.screen<TfrmLogin>()->Button2Click();
    return app.zavi.screen<TfrmPoderes>();
}
// Builds on powers(): Button5 has to be clicked first because it fills ListView2, where the item
// is then looked up by its text. Finding the row by text keeps this step independent of the item's
// position.
TfrmPoderes *dictionary(DesignedApp &app)
{
    TfrmPoderes *p = powers(app);
    p->Button5Click();
    p->ListView2ItemClick(
        listRow(p->ListView2(), "Descricao", QStringLiteral("Atos do Poder Executivo")));
    return p;
}
// The two clicks follow the user's order, first into the contacts section and then to the
// municipal list. card() and the empty card's row both start from the list this leaves open.
TfrmAdicionais *contacts(DesignedApp &app)
{
    app.zavi.screen<TfrmLogin>()->Button3Click();
    TfrmAdicionais *a = app.zavi.screen<TfrmAdicionais>();
    a->btAdicionaisContatosClick();
    a->btMunicipalClick();
    return a;
}
// Needs the row that addContact() puts in the database, so it works only on a fixture prepared as
// in init().
TfrmAdicionais *card(DesignedApp &app)
{
    TfrmAdicionais *a = contacts(app);
    a->lboxContatosItemClick(listRow(a->lboxContatos(), "orgao", contact));
    return a;
}
// Opens whatever term stands first in the unfiltered list. Callers therefore compare with
// lbTermo() and not with a fixed word.
TfrmGlossario *term(DesignedApp &app)
{
    app.zavi.screen<TfrmLogin>()->Button1Click();
    TfrmGlossario *g = app.zavi.screen<TfrmGlossario>();
    g->lboxGlossarioItemClick(0);
    return g;
}
// Sets the page directly, without a tap, so any page of the menu's stack can be shown whether or
// not a control leads to it from the first page.
TfrmLogin *menuPage(DesignedApp &app, int page)
{
    TfrmLogin *login = app.zavi.screen<TfrmLogin>();
    login->tcLogin()->setPage(page);
    return login;
}

// Every page of every screen, and the boxes that come over them.
const std::vector<Page> &pages()
{
    // Built once, on first use, and never changed afterwards. The data rows carry only an index
    // into this list, so the index has to mean the same page when the row is made and when it
    // runs.
    static const std::vector<Page> all = {
        {"menu", "tcLogin", "ti_0Menu", [](DesignedApp &a) { return menuPage(a, 0); }},
        {"boas-vindas", "tcLogin", "ti_1BoasVindas", [](DesignedApp &a) { return menuPage(a, 1); }},
        {"cadastro", "tcLogin", "ti_2Cadastrar", [](DesignedApp &a) { return menuPage(a, 2); }},
        {"sobre", "tcLogin", "ti_3Sobre", [](DesignedApp &a) { return menuPage(a, 3); }},
        {"atualização", "tcLogin", "ti_4Atualizar", [](DesignedApp &a) { return menuPage(a, 4); }},
        {"sugestões", "tcLogin", "ti_5Sugestoes",
         [](DesignedApp &a) {
             TfrmLogin *login = a.zavi.screen<TfrmLogin>();
             login->callFaleClick();
             return login;
         }},
        {"menu com balão", "tcLogin", "ti_0Menu",
         [](DesignedApp &a) {
             // The balloon opens over the menu and the stack stays on its first page. That is why
             // this row names the same page as "menu" and differs only in what is drawn on it.
             TfrmLogin *login = a.zavi.screen<TfrmLogin>();
             login->Image4Click();
             return login;
         }},
        {"mensagem", nullptr, "messageBox",
         [](DesignedApp &a) {
             // The box lies in the menu's window, so the menu is the form to return. With no stack
             // named, the checks on hidden pages and on the current page are skipped for this row.
             a.zavi.dialogs()->showMessage(QStringLiteral("Aviso"), QStringLiteral("detalhe"));
             return a.zavi.screen<TfrmLogin>();
         }},
        {"busca", nullptr, "tiBusca",
         [](DesignedApp &a) {
             TfrmBusca *busca = a.zavi.screen<TfrmBusca>();
             busca->openFrom(a.zavi.screen<TfrmLogin>(), QStringLiteral("tribunal"));
             return busca;
         }},
        {"busca sem resultado", nullptr, "tiBusca",
         [](DesignedApp &a) {
             // The same page as the row above, reached with a word meant to match nothing, so the
             // empty state's texts are checked for names and contrast too.
             TfrmBusca *busca = a.zavi.screen<TfrmBusca>();
             busca->openFrom(a.zavi.screen<TfrmLogin>(), QStringLiteral("xyzzy"));
             return busca;
         }},
        {"glossário", "tcGlossario", "TabItem1",
         [](DesignedApp &a) {
             a.zavi.screen<TfrmLogin>()->Button1Click();
             return a.zavi.screen<TfrmGlossario>();
         }},
        {"glossário sem termo", "tcGlossario", "TabItem1",
         [](DesignedApp &a) {
             a.zavi.screen<TfrmLogin>()->Button1Click();
             a.zavi.screen<TfrmGlossario>()->setSearchText(QStringLiteral("xyzzy"));
             return a.zavi.screen<TfrmGlossario>();
         }},
        {"termo", "tcGlossario", "TabItem2", term},
        {"compartilhar", "tcGlossario", "shareSheet",
         [](DesignedApp &a) {
             // The stack is named although the target is a sheet. The term's page beneath it is
             // still the current page, so its name and role are checked while the sheet is open.
             TfrmGlossario *g = term(a);
             g->Image1Click();
             return g;
         }},
        {"poderes", "tcPoderes", "tiPoderes_0Menu", powers},
        {"itens", "tcPoderes", "tiPoderes_1Lista",
         [](DesignedApp &a) {
             TfrmPoderes *p = powers(a);
             p->Button5Click();
             return p;
         }},
        {"dicionário", "tcPoderes", "tiPoderes_2Dicionario", dictionary},
        {"verbete", "tcPoderes", "tiPoderes_3Verbete",
         [](DesignedApp &a) {
             TfrmPoderes *p = dictionary(a);
             p->ListView1ItemClick(0);
             return p;
         }},
        {"adicionais", "tcAdicionais", "ti_0Adicionais",
         [](DesignedApp &a) {
             a.zavi.screen<TfrmLogin>()->Button3Click();
             return a.zavi.screen<TfrmAdicionais>();
         }},
        {"esferas", "tcAdicionais", "ti_1Esferas",
         [](DesignedApp &a) {
             a.zavi.screen<TfrmLogin>()->Button3Click();
             a.zavi.screen<TfrmAdicionais>()->btAdicionaisContatosClick();
             return a.zavi.screen<TfrmAdicionais>();
         }},
        {"contatos", "tcAdicionais", "ti_2Contatos", contacts},
        {"cartão", "tcAdicionais", "ti_3ContatosDetalhes", card},
        {"cartão vazio", "tcAdicionais", "ti_3ContatosDetalhes",
         [](DesignedApp &a) {
             // One of the shipped contacts instead of the fully filled one, so the card is also
             // checked with the fields this record leaves blank.
             TfrmAdicionais *c = contacts(a);
             c->lboxContatosItemClick(
                 listRow(c->lboxContatos(), "orgao", QStringLiteral("Prefeitura de Aracaju")));
             return c;
         }},
        {"pergunta", "tcAdicionais", "questionDialog",
         [](DesignedApp &a) {
             // Asking to call only opens the question. The card stays beneath it in the same
             // window.
             TfrmAdicionais *c = card(a);
             c->lbFoneSetorClick();
             return c;
         }},
        {"página que não abre", nullptr, "pnFalha",
         [](DesignedApp &a) {
             TfrmPoderes *p = powers(a);
             // A local port with nothing listening makes the load fail without leaving the
             // machine, so the failure panel can be reached with no network.
             TfrmBrowser::open(
                 p, QStringLiteral("http://127.0.0.1:%1/").arg(WebServer::closedPort()),
                 QStringLiteral("Câmara dos Deputados"), QStringLiteral("frmPoderes"));
             TfrmBrowser *browser = a.zavi.screen<TfrmBrowser>();
             // The failure is reported later, from the event loop, hence the wait of up to 30
             // seconds. If it never comes the whole run is aborted, since the panel this row is
             // about would not be there to examine.
             if (!QTest::qWaitFor([browser] { return browser->cannotOpen(); }, 30000))
                 qFatal("the page that cannot load was never reported");
             return browser;
         }},
    };
    return all;
}

void addPageRows()
{
    // An int column spares Page, with its std::function, from being registered as a metatype. Each
    // test turns the index back into a page through pages().
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(pages().size()); ++i)
        QTest::newRow(pages().at(i).name) << i;
}

// The page reached, settled, in its window on screen.
struct Shown
{
    // Null when the page could not be reached in time. This is the one member a test has to check
    // before it uses the others.
    QQuickWindow *window = nullptr;
    // Null for a box that is a popup, because a popup is a QObject but not a QQuickItem.
    QQuickItem *page = nullptr;
    // Null for a screen with a single page. The tests take this to mean that there are no sibling
    // pages to look at.
    QQuickItem *stack = nullptr;
};

// Shows the menu, runs the page's own steps, waits for the window and then for the page or box to
// come to rest. A wait that times out gives an empty Shown, which fails the calling test with its
// QVERIFY on the window.
Shown reach(DesignedApp &app, const Page &page)
{
    if (!app.shownMenu())
        return {};
    TForm *form = page.reach(app);
    Shown shown{app.zavi.window(form), nullptr, nullptr};
    if (!QTest::qWaitForWindowExposed(shown.window))
        return {};
    // A page, or a box (a popup) over one.
    QObject *object = shown.window->findChild<QObject *>(QString::fromLatin1(page.page));
    // A missing name is a mistake in the table or the design, not a matter of timing, so waiting
    // would not help and the run stops with the name in the message.
    if (!object)
        qFatal("no page or box named %s", page.page);
    // The cast gives null for a popup. The wait below then asks the popup's `opened` property
    // instead of an item's visibility.
    shown.page = qobject_cast<QQuickItem *>(object);
    if (page.stack)
        shown.stack = findItem(shown.window, QString::fromLatin1(page.stack));
    // Settled: slid in or opened, and the pictures and lists drawn.
    if (!QTest::qWaitFor([&] {
            // Visibility alone is not enough: during a slide the incoming page is already visible,
            // so the stack must also have stopped moving. `opened` turns true only once a popup's
            // opening transition has ended.
            return (shown.page ? shown.page->isVisible() : object->property("opened").toBool()) &&
                   (!shown.stack || !shown.stack->property("moving").toBool());
        }))
        return {};
    // Pictures and list rows have no common signal to wait for, so a fixed pause of 300 ms gives
    // them time to appear.
    QTest::qWait(300);
    return shown;
}

// Walks the tree breadth first from the window, so a control near the root comes before a deeper
// one. The interfaces belong to Qt's accessibility cache: callers must not delete them, and should
// use them only while the window lives.
QList<QAccessibleInterface *> accessibleTree(QQuickWindow *window)
{
    QList<QAccessibleInterface *> all;
    QList<QAccessibleInterface *> next{QAccessible::queryAccessibleInterface(window)};
    while (!next.isEmpty()) {
        QAccessibleInterface *node = next.takeFirst();
        // An object without an accessible interface, or a child that is already gone, comes back
        // as null. Skipping it here spares every caller the check.
        if (!node)
            continue;
        all.append(node);
        for (int i = 0; i < node->childCount(); ++i)
            next.append(node->child(i));
    }
    return all;
}

// Either an acting role or a press action is enough. Were both required, a button without a press
// action would drop out of the checks, and everyControlIsNamedAndPressable() could never report
// it.
bool acts(QAccessibleInterface *node)
{
    static const QList<QAccessible::Role> acting = {
        QAccessible::Button,   QAccessible::Link,     QAccessible::ListItem,
        QAccessible::MenuItem, QAccessible::CheckBox, QAccessible::RadioButton};
    return acting.contains(node->role()) ||
           (node->actionInterface() && node->actionInterface()->actionNames().contains(
                                           QAccessibleActionInterface::pressAction()));
}

// Null for nodes that are not items, such as the window at the root, so callers have to test the
// result.
QQuickItem *itemOf(QAccessibleInterface *node)
{
    return qobject_cast<QQuickItem *>(node->object());
}

QString describe(QAccessibleInterface *node)
{
    // An interface may have no object behind it. The class and object names are then left empty
    // and the accessible name alone identifies the node.
    QObject *object = node->object();
    return QStringLiteral("%1 %2 '%3'")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString())
        .arg(object ? object->objectName() : QString())
        .arg(node->text(QAccessible::Name));
}

// The control of the window's tree with this accessible name (or that starts with it), or
// with this object name after a '#'.
QAccessibleInterface *named(QQuickWindow *window, const QString &name)
{
    // Only controls that act are considered, so a plain label with the same text is passed over.
    // When several match, the first in breadth-first order wins; a null result means there is
    // none.
    const QList<QAccessibleInterface *> tree = accessibleTree(window);
    const auto it = std::find_if(tree.begin(), tree.end(), [&](QAccessibleInterface *node) {
        if (!acts(node))
            return false;
        // For "#callFale" the comparison is with "callFale" and has to be exact, while an
        // accessible name only needs to begin with the given text.
        if (name.startsWith(u'#'))
            return node->object() && node->object()->objectName() == name.mid(1);
        return node->text(QAccessible::Name).startsWith(name);
    });
    return it == tree.end() ? nullptr : *it;
}

// The colour that shows behind `point` (scene coordinates) of `item`: the topmost opaque
// rectangle beneath it, else the window's own colour.
std::optional<QColor> fillAt(QQuickItem *item, const QPointF &point)
{
    // An item that is hidden or partly transparent is left out with everything inside it: its
    // colour would be mixed with what lies below and could not stand as the background.
    if (!item->isVisible() || item->opacity() < 1)
        return std::nullopt;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() > b->z(); });
    // Topmost first: the children above the item, the item, the children beneath it.
    for (QQuickItem *child : std::as_const(children)) {
        // The list runs from high z to low, so the first negative z ends this pass. The children
        // from there on are drawn beneath the item and are tried after its own fill.
        if (child->z() < 0)
            break;
        if (auto colour = fillAt(child, point))
            return colour;
    }
    // The class is tested by name because QQuickRectangle is not part of Qt's public API. The
    // point is mapped into the item's own coordinates before contains() can judge it.
    if (item->inherits("QQuickRectangle") && item->contains(item->mapFromScene(point))) {
        const QColor colour = item->property("color").value<QColor>();
        // Only a fully opaque fill ends the search. A transparent rectangle, often just a touch
        // area or a border, lets it go on to what lies beneath.
        if (colour.alpha() == 255)
            return colour;
    }
    for (QQuickItem *child : std::as_const(children)) {
        if (child->z() >= 0)
            continue;
        if (auto colour = fillAt(child, point))
            return colour;
    }
    return std::nullopt;
}

// Climbs from the item to the root. At each level it tries the siblings drawn before the branch it
// came from, nearest first, and then the parent's own rectangle. The first opaque colour found is
// the answer.
QColor behind(QQuickItem *item, const QPointF &point)
{
    for (QQuickItem *child = item, *parent = item->parentItem(); parent;
         child = parent, parent = parent->parentItem()) {
        QList<QQuickItem *> siblings = parent->childItems();
        // Ascending z gives the painting order, and the stable sort keeps siblings of equal z in
        // the order they were declared, as Qt Quick draws them. With z values 0, 0 and 1, and the
        // second as the child, only the first is looked at.
        std::stable_sort(siblings.begin(), siblings.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (qsizetype i = siblings.indexOf(child) - 1; i >= 0; --i) {
            if (auto colour = fillAt(siblings.at(i), point))
                return *colour;
        }
        if (parent->inherits("QQuickRectangle") && parent->isVisible() &&
            parent->contains(parent->mapFromScene(point))) {
            const QColor colour = parent->property("color").value<QColor>();
            if (colour.alpha() == 255)
                return colour;
        }
    }
    // Nothing opaque was found up to the root, so the colour with which the window clears itself
    // is what shows.
    return item->window()->color();
}

// Ordinary alpha blending, channel by channel. Half-opaque black over white gives 0.5 in each
// channel, a middle grey, and an opaque colour comes back as it is.
QColor over(const QColor &colour, const QColor &ground)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + ground.redF() * (1 - a)),
                            float(colour.greenF() * a + ground.greenF() * (1 - a)),
                            float(colour.blueF() * a + ground.blueF() * (1 - a)));
}

QList<QQuickItem *> drawnItems(QQuickWindow *window)
{
    QList<QQuickItem *> all;
    QList<QQuickItem *> next{window->contentItem()};
    while (!next.isEmpty()) {
        QQuickItem *item = next.takeLast();
        // Leaving out a hidden item also leaves out its whole subtree, so pages out of view add no
        // texts. The result is not in painting order, and its callers must not rely on it.
        if (!item->isVisible())
            continue;
        all.append(item);
        next.append(item->childItems());
    }
    return all;
}

// Keys alone: the control that has the keyboard's focus, by its object name (a list's
// name for its row), and whether its ring shows.
QString focused(QQuickWindow *window)
{
    // The focus often sits on an unnamed inner item, such as a row's delegate or a field's editor,
    // so the nearest named ancestor speaks for it. The result is empty when nothing has the focus.
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return {};
}
bool ringShown(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    if (!item)
        return false;
    // The search goes through all descendants, because the ring may be nested inside the control.
    // isVisible() also takes the ancestors into account, so a ring in a hidden part does not
    // count.
    const QList<QQuickItem *> rings = item->findChildren<QQuickItem *>(QStringLiteral("focusRing"));
    return std::any_of(rings.begin(), rings.end(),
                       [](QQuickItem *ring) { return ring->isVisible(); });
}
// Presses Tab until the control named `name` has the focus; false when it never does.
bool tabTo(QQuickWindow *window, const QString &name)
{
    // The focus is compared before each press, so a control that already has it costs no key. The
    // limit of 30 keeps a focus cycle that lacks the control from looping for ever.
    for (int i = 0; i < 30 && focused(window) != name; ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    return focused(window) == name;
}

} // namespace

// Every test builds its own DesignedApp on the database made by init(), so screens, focus and open
// boxes never pass from one row to the next.
class TestAcessibilidade : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row as well as every plain test, so each one starts
    // from a fresh database with the same user and the extra contact.
    void init()
    {
        m_db = std::make_unique<LocalDbFixture>();
        m_db->registerUser(3, QStringLiteral("Ana Souza"));
        addContact(*m_db);
    }

    // Every control that acts has a role, a name and a press action; read-only texts are
    // not editable; a page names itself; the pages out of view are not in the tree.
    void everyControlIsNamedAndPressable_data() { addPageRows(); }
    void everyControlIsNamedAndPressable()
    {
        QFETCH(int, index);
        const Page &page = pages().at(index);
        DesignedApp app(m_db->settings());
        app.services.shareInstead = &m_sheet; // the desktop's own share sheet
        const Shown shown = reach(app, page);
        QVERIFY(shown.window);

        // Faults are gathered and reported together at the end, so one run lists every control of
        // the page that needs attention instead of stopping at the first.
        QStringList faults;
        int controls = 0;
        const QList<QAccessibleInterface *> tree = accessibleTree(shown.window);
        QList<QQuickItem *> hiddenPages;
        if (shown.stack) {
            const QQmlListReference all(shown.stack, "allPages");
            for (qsizetype i = 0; i < all.count(); ++i) {
                auto *p = qobject_cast<QQuickItem *>(all.at(i));
                // Pages still visible are not counted as hidden. When the target is a box,
                // shown.page is null, and visibility alone keeps the page beneath it off this
                // list.
                if (p != shown.page && !p->isVisible())
                    hiddenPages.append(p);
            }
        }
        for (QAccessibleInterface *node : tree) {
            QQuickItem *item = itemOf(node);
            // The climb starts at the item itself and goes up through its parents, so a control at
            // any depth of a hidden page is caught. Nodes without an item skip the loop.
            for (QQuickItem *up = item; up; up = up->parentItem()) {
                if (hiddenPages.contains(up))
                    faults.append(QStringLiteral("on a hidden page: ") + describe(node));
            }
            const QString name = node->text(QAccessible::Name).trimmed();
            if (acts(node)) {
                ++controls;
                if (name.isEmpty())
                    faults.append(QStringLiteral("no name: ") + describe(node));
                // Not implied by acts(), which accepts a role alone. This is where a button that a
                // screen reader announces but cannot press is found.
                if (!node->actionInterface() || !node->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()))
                    faults.append(QStringLiteral("no press: ") + describe(node));
                if (node->state().invisible)
                    faults.append(QStringLiteral("not shown: ") + describe(node));
            }
            // Fields and combo boxes are not among the acting roles, so their names need a check
            // of their own.
            if ((node->role() == QAccessible::EditableText ||
                 node->role() == QAccessible::ComboBox) &&
                name.isEmpty())
                faults.append(QStringLiteral("no name: ") + describe(node));
            // An item without a `readOnly` property gives an invalid variant, which reads as
            // false, so only real text fields that declare themselves read-only are held to this
            // rule.
            if (item && item->property("readOnly").toBool() &&
                (node->state().editable || !node->state().readOnly))
                faults.append(QStringLiteral("read-only, yet editable: ") + describe(node));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        if (shown.stack) {
            // Asks the stack for its current page instead of using shown.page, which is null or a
            // box when something lies over the page.
            QAccessibleInterface *pageNode = QAccessible::queryAccessibleInterface(
                shown.stack->property("currentPage").value<QQuickItem *>());
            // Comparing pointers works because Qt caches one interface per object: the query
            // returns the same one that the walk through the tree collected.
            QVERIFY(tree.contains(pageNode));
            QCOMPARE(pageNode->role(), QAccessible::Pane);
            QVERIFY(!pageNode->text(QAccessible::Name).isEmpty());
        }
        qInfo("%s: %d controls, all named", page.name, controls);
    }

    // A press through the tree does what a tap does: a few of each kind of control.
    void pressDoesWhatATapDoes_data()
    {
        QTest::addColumn<QString>("page");
        // Its accessible name, or how it begins; or '#' and its object name.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("menu button") << "menu"
                                     << "Esferas de Poder"
                                     << "poderes";
        QTest::newRow("footer button") << "menu"
                                       << "Sobre"
                                       << "sobre";
        QTest::newRow("icon") << "menu"
                              << "Fale conosco"
                              << "balão";
        // Found by object name, so this row does not depend on the wording of the callout.
        QTest::newRow("callout") << "menu com balão"
                                 << "#callFale"
                                 << "sugestões";
        QTest::newRow("back") << "itens"
                              << "Voltar"
                              << "poderes";
        QTest::newRow("menu principal") << "termo"
                                        << "Menu principal"
                                        << "menu";
        QTest::newRow("share") << "termo"
                               << "Compartilhar"
                               << "folha";
        QTest::newRow("list row") << "dicionário"
                                  << "Medida provisória"
                                  << "verbete";
        // Only the beginning of the name is given, so whatever follows the label does not matter
        // to the match.
        QTest::newRow("phone") << "cartão"
                               << "Telefone do Setor: "
                               << "pergunta";
        QTest::newRow("share way") << "compartilhar"
                                   << "Copiar"
                                   << "copiado";
        QTest::newRow("question's No") << "pergunta"
                                       << "Não"
                                       << "sem ligação";
    }
    void pressDoesWhatATapDoes()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, outcome);
        // The table's names are UTF-8 literals with accents, such as "menu com balão", so they
        // have to be decoded as UTF-8 before they are compared with a QString.
        const auto it = std::find_if(pages().begin(), pages().end(), [&](const Page &p) {
            return page == QString::fromUtf8(p.name);
        });
        QVERIFY(it != pages().end());
        DesignedApp app(m_db->settings());
        app.services.shareInstead = &m_sheet; // the desktop's own share sheet
        const Shown shown = reach(app, *it);
        QVERIFY(shown.window);
        QAccessibleInterface *node = named(shown.window, control);
        QVERIFY2(node, qPrintable(control));
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        Zavi &zavi = app.zavi;
        // Outcomes are functions, not values, because a press may act only after the event loop
        // has run: QTRY_VERIFY2 below calls the chosen one again until it holds or time runs out.
        const std::map<QString, std::function<bool()>> outcomes = {
            {"poderes",
             [&] {
                 // Serves two rows: the menu's button, which opens the screen on page 0, and the
                 // back button, which returns from page 1 to page 0. Visibility alone would not
                 // prove the second.
                 return zavi.screen<TfrmPoderes>()->isVisible() &&
                        zavi.screen<TfrmPoderes>()->tcPoderes()->page() == 0;
             }},
            {"sobre", [&] { return zavi.screen<TfrmLogin>()->tcLogin()->page() == 3; }},
            {"balão", [&] { return zavi.screen<TfrmLogin>()->callFaleVisible(); }},
            {"sugestões", [&] { return zavi.screen<TfrmLogin>()->tcLogin()->page() == 5; }},
            {"menu",
             [&] {
                 return zavi.screen<TfrmLogin>()->isVisible() &&
                        !zavi.screen<TfrmGlossario>()->isVisible();
             }},
            {"folha", [&] { return zavi.dialogs()->shareOpen(); }},
            {"verbete",
             [&] {
                 // The entry's title is compared as well as the page, so opening the wrong row
                 // fails too.
                 return zavi.screen<TfrmPoderes>()->tcPoderes()->page() == 3 &&
                        zavi.screen<TfrmPoderes>()->lbMateria() ==
                            QStringLiteral("Medida provisória");
             }},
            {"pergunta", [&] { return zavi.dialogs()->questionOpen(); }},
            {"copiado",
             [&] {
                 // Both halves are needed: the sheet has to close, and the clipboard text has to
                 // begin with the term that is on screen.
                 return !zavi.dialogs()->shareOpen() &&
                        QGuiApplication::clipboard()->text().startsWith(
                            zavi.screen<TfrmGlossario>()->lbTermo());
             }},
            {"sem ligação",
             [&] { return !zavi.dialogs()->questionOpen() && app.services.called.isEmpty(); }},
        };
        // Catches an outcome misspelt in the data rows. Without it, at() would throw an exception
        // instead of failing the row.
        QVERIFY(outcomes.count(outcome));
        QTRY_VERIFY2(outcomes.at(outcome)(), qPrintable(outcome));
    }

    // Every text shown, placeholders and "não informado" included, keeps 4.5:1 against
    // what is behind it (3:1 when large: 24 px, or 18.7 px bold); every focus ring 3:1.
    void contrast_data() { addPageRows(); }
    void contrast()
    {
        QFETCH(int, index);
        DesignedApp app(m_db->settings());
        app.services.shareInstead = &m_sheet; // the desktop's own share sheet
        const Shown shown = reach(app, pages().at(index));
        QVERIFY(shown.window);
        QStringList faults;
        int texts = 0;
        // 21:1 is the highest ratio there is, black on white, so the first text measured can only
        // keep or lower it.
        double lowest = 21;
        for (QQuickItem *item : drawnItems(shown.window)) {
            const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
                                item->inherits("QQuickTextEdit");
            // Empty texts show nothing, and disabled controls are exempt from the contrast rule in
            // WCAG. Items without width draw nothing to measure.
            if (isText && !item->property("text").toString().trimmed().isEmpty() &&
                item->isEnabled() && item->width() > 0) {
                // One point stands for the whole text: the background is sampled at the centre of
                // the item's box, in scene coordinates as behind() expects.
                const QPointF centre = item->mapToScene(item->boundingRect().center());
                const QColor ground = behind(item, centre);
                // A translucent text colour is blended with its background first, since the eye
                // sees the mixture and not the colour as declared.
                const QColor ink = over(item->property("color").value<QColor>(), ground);
                const QFont font = item->property("font").value<QFont>();
                // Pixel sizes are whole numbers, so 19 is the first that reaches 18.7. A font
                // sized in points reports -1 here and is held to the stricter limit.
                const bool large =
                    font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
                const double ratio = AppPalette::contrast(ink, ground);
                ++texts;
                lowest = std::min(lowest, ratio);
                // A ratio of 3.8, for instance, passes for a text of 24 px but is a fault for one
                // of 16 px.
                if (ratio < (large ? 3.0 : 4.5))
                    faults.append(QStringLiteral("%1 '%2': %3 on %4, %5:1")
                                      .arg(item->objectName(), item->property("text").toString(),
                                           ink.name(), ground.name())
                                      .arg(ratio, 0, 'f', 2));
            }
        }
        // The focus rings, shown or not, against what is behind their edge.
        for (QQuickItem *ring :
             shown.window->contentItem()->findChildren<QQuickItem *>(QStringLiteral("focusRing"))) {
            // The ring's own visibility is ignored, because most of the time it is hidden. What
            // counts is that its control is on screen and could take the focus.
            if (!ring->parentItem() || !ring->parentItem()->isVisible())
                continue;
            // One pixel in from the left side, halfway down, so the background is taken at the
            // ring's outline and not at the middle of the control.
            const QPointF edge = ring->mapToScene(QPointF(1, ring->height() / 2));
            const QColor ground = behind(ring, edge);
            // A Rectangle's border is an object of its own with a colour property, so it takes two
            // steps to read.
            const QColor border =
                ring->property("border").value<QObject *>()->property("color").value<QColor>();
            const double ratio = AppPalette::contrast(border, ground);
            if (ratio < 3.0)
                faults.append(
                    QStringLiteral("focus ring of %1: %2 on %3, %4:1")
                        .arg(ring->parentItem()->objectName(), border.name(), ground.name())
                        .arg(ratio, 0, 'f', 2));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Without this the test would pass on a page where no text was found at all.
        QVERIFY(texts > 0);
        qInfo("%s: %d texts, the lowest %.2f:1", pages().at(index).name, texts, lowest);
    }

    // A tap leaves no ring on the control that the new page focuses; a key brings it.
    void ringOnlyFromTheKeyboard()
    {
        DesignedApp app(m_db->settings());
        // Opened by a tap, so the focus that Button5 gets next comes from the page and not from a
        // key.
        QQuickWindow *window = app.open<TfrmPoderes>("Button2"); // "Esferas de Poder"
        QVERIFY(window);
        QTRY_COMPARE(focused(window), QStringLiteral("Button5"));
        QVERIFY(!ringShown(window));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(window), QStringLiteral("Button4"));
        QVERIFY(ringShown(window));
        // The last input was a key and the ring was showing. This tap changes page, and the Tab
        // after it shows that a key brings the ring back there as well.
        clickItem(window, "Button4"); // "Legislativo", a tap again
        QTRY_COMPARE(focused(window), QStringLiteral("SearchBox2"));
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(ringShown(window));
        // The list page has to be in place before the next tap, because the tap is aimed at where
        // the back button stands.
        QVERIFY(pageInPlace(window, "tiPoderes_1Lista"));
        clickItem(window, "SpeedButton1"); // back, tapped
        QTRY_COMPARE(focused(window), QStringLiteral("Button5"));
        // The same control as at the start, now reached by going back: the earlier Tab must not
        // leave the ring on after a tap.
        QVERIFY(!ringShown(window));
    }

    // Keys only, through the real windows: Tab, the arrows, Return, Enter, Space, Escape and
    // Alt+Left; the focus ring shows on every control reached.
    void keyboardRoad()
    {
        DesignedApp app(m_db->settings());
        app.services.shareInstead = &m_sheet; // the desktop's own share sheet
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        // Every form has its own window, and an item has active focus only while its window is
        // active, so each leg of the road calls this before it looks at the focus. Null means that
        // the window was not shown or not activated in time.
        const auto activeWindow = [&](TForm *form) {
            QQuickWindow *window = app.zavi.window(form);
            // The cast is needed because a lambda's return statements must all deduce the same
            // type, and a bare nullptr would have a type of its own.
            if (!QTest::qWaitForWindowExposed(window))
                return static_cast<QQuickWindow *>(nullptr);
            window->requestActivate();
            return QTest::qWaitForWindowActive(window) ? window : nullptr;
        };
        menu = activeWindow(app.zavi.screen<TfrmLogin>());
        QVERIFY(menu);

        // Menu → glossary → search → a term → back.
        QVERIFY(tabTo(menu, "Button1"));
        QVERIFY(ringShown(menu));
        QTest::keyClick(menu, Qt::Key_Return);
        TfrmGlossario *glossario = app.zavi.screen<TfrmGlossario>();
        QQuickWindow *window = activeWindow(glossario);
        QVERIFY(window);
        QTRY_COMPARE(focused(window), QStringLiteral("SearchBox1"));
        // Reading order: the title bar's button comes before the page.
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(focused(window), QStringLiteral("btMenu"));
        QVERIFY(ringShown(window));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(window), QStringLiteral("SearchBox1"));
        typeText(window, QStringLiteral("habeas"));
        QTRY_VERIFY(glossario->lboxGlossario()->rowCount() > 0);
        // Read only after the filter has left some rows, so that it is the row Enter will open and
        // not the first of the full list.
        const QString first = listTexts(glossario->lboxGlossario(), "termo").value(0);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(window), QStringLiteral("lboxGlossario"));
        QVERIFY(ringShown(window));
        QTest::keyClick(window, Qt::Key_Enter);
        QTRY_COMPARE(glossario->lbTermo(), first);
        QVERIFY(pageInPlace(window, "TabItem2"));
        QCOMPARE(focused(window), QStringLiteral("memDefinicao"));
        // Escape goes back one page, from the term to the list. Alt+Left, pressed on the first
        // page, then leaves the screen for the menu. The Powers leg below ends with the keys the
        // other way round.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(glossario->tcGlossario()->page(), 0);
        QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(app.zavi.screen<TfrmLogin>()->isVisible());
        QVERIFY(!glossario->isVisible());

        // Powers → an item list → a dictionary entry → back.
        menu = activeWindow(app.zavi.screen<TfrmLogin>());
        QVERIFY(menu);
        QVERIFY(tabTo(menu, "Button2"));
        QTest::keyClick(menu, Qt::Key_Space);
        TfrmPoderes *poderes = app.zavi.screen<TfrmPoderes>();
        window = activeWindow(poderes);
        QVERIFY(window);
        QTRY_COMPARE(focused(window), QStringLiteral("Button5")); // "Executivo"
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(poderes->tcPoderes()->page(), 1);
        QCOMPARE(focused(window), QStringLiteral("SearchBox2"));
        typeText(window, QStringLiteral("atos do poder"));
        // Only the dictionary item: a link item would open a real site.
        QTRY_COMPARE(listTexts(poderes->ListView2(), "Descricao"),
                     QStringList{QStringLiteral("Atos do Poder Executivo")});
        // Pressed while the focus is still in the search box: Return there opens the result that
        // the filter has left, with no need to Tab to the list.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(poderes->tcPoderes()->page(), 2);
        QCOMPARE(focused(window), QStringLiteral("SearchBox1"));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(window), QStringLiteral("ListView1"));
        QTest::keyClick(window, Qt::Key_Down);
        // Down moves the list's current row from 0 to 1, so the entry that Return opens has to be
        // the term at index 1.
        const QString second = listTexts(poderes->ListView1(), "termo").value(1);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(poderes->tcPoderes()->page(), 3);
        QCOMPARE(poderes->lbMateria(), second);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(poderes->tcPoderes()->page(), 2);
        // Goes back one page at a time, from 2 to 1 and then to 0, and waits for each before the
        // next key, so that no press falls in the middle of a change.
        for (int page : {1, 0}) {
            QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
            QTRY_COMPARE(poderes->tcPoderes()->page(), page);
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(app.zavi.screen<TfrmLogin>()->isVisible());

        // Contacts → a card → a phone → the question → Escape; the share sheet → Escape.
        menu = activeWindow(app.zavi.screen<TfrmLogin>());
        QVERIFY(menu);
        QVERIFY(tabTo(menu, "Button3"));
        QTest::keyClick(menu, Qt::Key_Enter);
        TfrmAdicionais *adicionais = app.zavi.screen<TfrmAdicionais>();
        window = activeWindow(adicionais);
        QVERIFY(window);
        QTRY_COMPARE(focused(window), QStringLiteral("btAdicionaisContatos"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(focused(window), QStringLiteral("btMunicipal"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(focused(window), QStringLiteral("SearchBox1"));
        typeText(window, QStringLiteral("exemplo"));
        // Waits until the filter leaves the fixture's contact alone. Return then cannot open
        // another card, and the phone fields reached below are sure to be filled.
        QTRY_COMPARE(listTexts(adicionais->lboxContatos(), "orgao"), QStringList{contact});
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(adicionais->tcAdicionais()->page(), 3);
        QVERIFY(tabTo(window, "lbFoneSetor"));
        QVERIFY(ringShown(window));
        QTest::keyClick(window, Qt::Key_Return);
        Dialogs *dialogs = app.zavi.dialogs();
        QTRY_VERIFY(dialogs->questionOpen());
        // questionOpen() tells that the question was asked, `opened` that the box has finished
        // appearing. The Tabs that follow have to wait for the second, or they could move the
        // focus on the card beneath.
        QTRY_VERIFY(window->findChild<QObject *>("questionDialog")->property("opened").toBool());
        // Tab goes from answer to answer and stays in the box.
        for (const char *answer : {"questionNo", "questionYes", "questionNo"}) {
            // Three presses for two answers: the third has to come round to the first again, which
            // shows that the focus does not slip out to the card.
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(focused(window), QString::fromLatin1(answer));
            QVERIFY(ringShown(window));
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialogs->questionOpen());
        // Escape counts as a refusal, so no call may have been made.
        QCOMPARE(app.services.called, QStringList());
        QCOMPARE(adicionais->tcAdicionais()->page(), 3); // the Escape closed the box only
        // The last field, below the fold, scrolls into view between the bars.
        QVERIFY(tabTo(window, "lbFoneAssessor2"));
        // Taken in scene coordinates, after Tab has moved the focus, so it shows where the field
        // stands once the page has scrolled.
        const QRectF seen =
            window->activeFocusItem()->mapRectToScene(window->activeFocusItem()->boundingRect());
        const qreal barTop =
            findItem(window, "btVoltarDetalhes")->parentItem()->mapToScene({0, 0}).y();
        // The whole field has to fit, not just a part of it. With the lower bar at 560, a field
        // from 500 to 540 passes and one from 530 to 570 fails, and the message gives the three
        // positions.
        QVERIFY2(
            seen.top() >= 48 && seen.bottom() <= barTop,
            qPrintable(
                QStringLiteral("%1-%2 of 48-%3").arg(seen.top()).arg(seen.bottom()).arg(barTop)));
        QVERIFY(tabTo(window, "Image1"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(dialogs->shareOpen());
        QTRY_VERIFY(window->findChild<QObject *>("shareSheet")->property("opened").toBool());
        QCOMPARE(focused(window), QStringLiteral("shareCopiar"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialogs->shareOpen());
        QCOMPARE(dialogs->notice(), QString()); // nothing was shared
        QCOMPARE(adicionais->tcAdicionais()->page(), 3);
        // With the sheet closed, the same key now acts on the page: it goes from the card, page 3,
        // back to the list, page 2.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(adicionais->tcAdicionais()->page(), 2);
    }

private:
    // Replaced by init() for every row. Tests hand its settings() to the app they build, and that
    // app, being local to the test, is gone before the next fixture takes its place.
    std::unique_ptr<LocalDbFixture> m_db;
    // Lent by address to the services of each app. As a member it outlives those apps, which are
    // local to the tests, so the pointer stays valid.
    DesktopShareSheet m_sheet;
};

int main(int argc, char *argv[])
{
    // Has to come before the application and outlive it: QGuiApplication keeps a reference to the
    // argc it is given. Locals are destroyed in reverse order, which ensures this. The test runner
    // below gets the original arguments instead.
    WebEngineArguments arguments(argc, argv);
    QGuiApplication app(arguments.argc, arguments.argv());
    TestAcessibilidade test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_acessibilidade.moc"
