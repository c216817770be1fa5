#include "screens/adicionais/adicionais.h"

#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/browser/browser.h"
#include "shell/listfilter.h"
#include "shell/platform.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"

#include <QRegularExpression>
#include <QUrl>
#include <iterator>

namespace {
const QString menuTitle = QStringLiteral("Adicionais");
const QString contactsTitle = QStringLiteral("Contatos");

// The head's title by the contact's `cargo`; the card and its shared text show it. New
// titles go at the end: stored contacts keep their codes.
const QString cargoTitles[] = {
    QStringLiteral("Diretor(a)"),                       // 0
    QStringLiteral("Presidente"),                       // 1
    QStringLiteral("Secretário(a)"),                    // 2
    QStringLiteral("Superintendente"),                  // 3
    QStringLiteral("Procurador(a)-Geral"),              // 4
    QStringLiteral("Defensor(a) Público(a)-Geral"),     // 5
    QStringLiteral("Advogado(a)-Geral"),                // 6
    QStringLiteral("Prefeito(a)"),                      // 7
    QStringLiteral("Governador(a)"),                    // 8
    QStringLiteral("Procurador(a)-Chefe"),              // 9
    QStringLiteral("Delegado(a)-Geral"),                // 10
    QStringLiteral("Ministro(a)"),                      // 11
    QStringLiteral("Comandante-Geral"),                 // 12
    QStringLiteral("Reitor(a)"),                        // 13
    QStringLiteral("Controlador(a)-Geral"),             // 14
    QStringLiteral("Coordenador(a)"),                   // 15
    QStringLiteral("Coordenador(a)-Geral"),             // 16
    QStringLiteral("Diretor(a)-Geral"),                 // 17
    QStringLiteral("Diretor(a)-Presidente"),            // 18
    QStringLiteral("Defensor(a) Público(a)-Chefe"),     // 19
    QStringLiteral("Procurador(a) Regional Eleitoral"), // 20
    QStringLiteral("Secretário(a)-Chefe"),              // 21
};
} // namespace

// No title for a code the app does not know.
QString TfrmAdicionais::cargoTitle(qint64 code)
{
    return code >= 0 && code < qint64(std::size(cargoTitles)) ? cargoTitles[code] : QString();
}

QString TfrmAdicionais::phoneShown(const QString &number)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(number).hasMatch())
        return number;
    const auto part = [&number](qsizetype from, qsizetype length) {
        return number.mid(from, length);
    };
    switch (number.size()) {
    case 8: // local
        return part(0, 4) + u'-' + part(4, 4);
    case 9: // local mobile
        return part(0, 5) + u'-' + part(5, 4);
    case 10: // area code and line
        return u'(' + part(0, 2) + QStringLiteral(") ") + part(2, 4) + u'-' + part(6, 4);
    case 11:
        // Toll-free and shared-cost numbers: 0800, 0300, 0500, 0900.
        if (number.startsWith(u'0'))
            return part(0, 4) + u' ' + part(4, 3) + u' ' + part(7, 4);
        return u'(' + part(0, 2) + QStringLiteral(") ") + part(2, 5) + u'-' + part(7, 4);
    default:
        return number;
    }
}

TfrmAdicionais::TfrmAdicionais(Zavi *app)
    : TfrmPadrao(app, QStringLiteral("frmAdicionais"), QStringLiteral("Adicionais")),
      m_contatos(app->DModulo()->uqryLocalContatos()), m_tcAdicionais(new TabControl(4, this)),
      m_lboxContatos(new ListFilter(m_contatos, "orgao", this)), m_lbAdicionais(menuTitle),
      m_share(this), m_return(m_tcAdicionais, this)
{
    connect(m_contatos, &Dataset::currentChanged, this, &TfrmAdicionais::cardChanged);
    connect(m_contatos, &Dataset::activeChanged, this, &TfrmAdicionais::cardChanged);
    // A card with a site offers its page: the web engine starts while the card is read.
    const auto offersPage = [this] {
        if (isVisible() && m_tcAdicionais->page() == ti_3ContatosDetalhes && !lbSite().isEmpty())
            TfrmBrowser::startAhead(this);
    };
    connect(m_tcAdicionais, &TabControl::pageChanged, this, offersPage);
    connect(this, &TForm::visibleChanged, this, offersPage);
    connect(this, &TfrmAdicionais::cardChanged, this, offersPage);
    m_share.OnBeforeExecute = [this] {
        // A line whose value is missing stays, empty.
        const auto line = [](const QString &caption, const QString &value) {
            return value.isEmpty() ? QString() : caption + value;
        };
        const QString celulares = lbFoneAssessor1().isEmpty()
                                      ? QString()
                                      : QStringLiteral("Celular(es): ") + lbFoneAssessor1() +
                                            QStringLiteral(" / ") + lbFoneAssessor2();
        m_share.TextMessage = ShareText::join({
            lbOrgao(),
            lbSite(),
            QString(),
            lbCargo() + QStringLiteral(": ") + lbChefe(),
            line(QStringLiteral("Telefone: "), lbFoneOrgao()),
            line(QStringLiteral("E-mail: "), lbEmailOrgao()),
            QString(),
            QStringLiteral("Assessor(a) de Comunicação: ") + lbAssessor(),
            line(QStringLiteral("Telefone: "), lbFoneSetor()),
            line(QStringLiteral("E-mail: "), lbEmailSetor()),
            celulares,
            QString(),
            ShareText::signatureLine(),
        });
    };
}

QString TfrmAdicionais::field(const char *name) const
{
    return m_contatos->asString(QLatin1String(name));
}

void TfrmAdicionais::setSearchText(const QString &text)
{
    if (!store(m_searchText, text))
        return;
    m_lboxContatos->setSearchText(text);
    emit searchTextChanged();
}

void TfrmAdicionais::setLbAdicionais(const QString &title)
{
    if (store(m_lbAdicionais, title))
        emit lbAdicionaisChanged();
}

void TfrmAdicionais::setSpheres(bool municipio, bool estado, bool brasil)
{
    if (m_spheres[Municipio] == municipio && m_spheres[Estado] == estado &&
        m_spheres[Brasil] == brasil)
        return;
    m_spheres[Municipio] = municipio;
    m_spheres[Estado] = estado;
    m_spheres[Brasil] = brasil;
    emit spheresChanged();
}

void TfrmAdicionais::FormShow()
{
    // Opened from the menu, on page 0: its title, and no sphere until "Contatos" finds
    // them. Back from a contact's site, the card and the spheres stay as they were.
    if (m_tcAdicionais->page() != ti_0Adicionais)
        return;
    setLbAdicionais(menuTitle);
    setSpheres(false, false, false);
}

void TfrmAdicionais::btAdicionaisContatosClick()
{
    guarded([this] {
        setLbAdicionais(contactsTitle);
        Dataset *spheres = app()->DModulo()->uqryMunEstFed();
        spheres->close();
        spheres->open();
        const auto present = [spheres](Esfera code) {
            return spheres->locate(QStringLiteral("esfera"), int(code));
        };
        setSpheres(present(Municipio), present(Estado), present(Brasil));
        m_tcAdicionais->goToPage(ti_1Esferas);
    });
}

void TfrmAdicionais::chooseSphere(Esfera code)
{
    guarded([this, code] {
        // Another sphere's organs start unfiltered.
        setSearchText(QString());
        m_contatos->requery(int(code));
        m_tcAdicionais->goToPage(ti_2Contatos);
    });
}

void TfrmAdicionais::btMunicipalClick()
{
    chooseSphere(Municipio);
}

void TfrmAdicionais::btEstadualClick()
{
    chooseSphere(Estado);
}

void TfrmAdicionais::btFederalClick()
{
    chooseSphere(Brasil);
}

void TfrmAdicionais::lboxContatosItemClick(int itemIndex)
{
    guarded([this, itemIndex] {
        // The list goes one way: find the tapped organ's record in the query. When no
        // record has its text, the card shows the current one.
        m_contatos->locate(QStringLiteral("orgao"), m_lboxContatos->textAt(itemIndex));
        showCard();
        m_tcAdicionais->goToPage(ti_3ContatosDetalhes);
    });
}

void TfrmAdicionais::showCard()
{
    if (store(m_lbCargo, cargoTitle(m_contatos->asInteger(QStringLiteral("cargo")))))
        emit lbCargoChanged();
    if (store(m_btCelAss2Visible, !lbFoneAssessor2().isEmpty()))
        emit btCelAss2VisibleChanged();
}

void TfrmAdicionais::showContact(TForm *caller, qint64 sphere, qint64 id)
{
    caller->guarded([&] {
        setSearchText(QString());
        m_contatos->requery(sphere);
        if (!m_contatos->locate(QStringLiteral("Id"), id)) {
            dialogs()->showMessage(tr("Este contato não está mais na lista de contatos."));
            return;
        }
        showCard();
        setLbAdicionais(contactsTitle);
        m_tcAdicionais->setPage(ti_3ContatosDetalhes);
        m_return.set(caller, ti_3ContatosDetalhes);
        caller->moveTo(this);
    });
}

void TfrmAdicionais::lbSiteClick()
{
    // The page is named after the organ whose site it is.
    TfrmBrowser::open(this, lbSite(), lbOrgao(), QStringLiteral("frmAdicionais"));
}

void TfrmAdicionais::lbFoneOrgaoClick()
{
    prcLigarFone(lbFoneOrgao(), lbOrgao());
}

void TfrmAdicionais::lbFoneSetorClick()
{
    prcLigarFone(lbFoneSetor(), lbAssessor());
}

void TfrmAdicionais::lbFoneAssessor1Click()
{
    prcLigarFone(lbFoneAssessor1(), lbAssessor());
}

void TfrmAdicionais::lbFoneAssessor2Click()
{
    prcLigarFone(lbFoneAssessor2(), lbAssessor());
}

void TfrmAdicionais::lbEmailOrgaoClick()
{
    writeTo(lbEmailOrgao());
}

void TfrmAdicionais::lbEmailSetorClick()
{
    writeTo(lbEmailSetor());
}

void TfrmAdicionais::writeTo(const QString &address)
{
    guarded([this, address] {
        if (address.trimmed().isEmpty())
            return;
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(address.trimmed());
        openOutside(url,
                    tr("Não há um programa de e-mail neste computador. Copie o endereço e "
                       "escreva de onde quiser."),
                    address.trimmed());
    });
}

void TfrmAdicionais::prcLigarFone(const QString &number, const QString &callee)
{
    guarded([this, number, callee] {
        // One question at a time: the number it names is the number called.
        if (dialogs()->questionOpen())
            return;
        PhoneDialer *dialer = services()->phoneDialer();
        if (!dialer) {
            dialogs()->showMessage(tr("Esse dispositivo não realiza chamadas."));
            return;
        }
        if (number.isEmpty())
            return;
        dialogs()->ask(tr("Deseja ligar para ") + callee + QLatin1Char('?'),
                       [this, dialer, number](bool yes) {
                           if (yes)
                               guarded([dialer, &number] { dialer->call(number); });
                       });
    });
}

void TfrmAdicionais::btEsferasVoltarClick()
{
    guarded([this] {
        m_tcAdicionais->goToPage(ti_0Adicionais);
        setLbAdicionais(menuTitle);
    });
}

void TfrmAdicionais::btVoltarContatosClick()
{
    guarded([this] { m_tcAdicionais->goToPage(ti_1Esferas); });
}

void TfrmAdicionais::btVoltarDetalhesClick()
{
    guarded([this] {
        if (TForm *origin = m_return.take(ti_3ContatosDetalhes))
            moveTo(origin);
        else
            m_tcAdicionais->goToPage(ti_2Contatos);
    });
}

void TfrmAdicionais::Image1Click()
{
    guarded([this] { m_share.Execute(QStringLiteral("Image1")); });
}
