#include "shell/form.h"

#include "shell/platform.h"
#include "shell/zavi.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
// How long a hidden screen's window waits at most for the next one to take the keyboard.
constexpr int lingerAtMostMs = 500;
} // namespace

TForm::TForm(Zavi *app, const QString &name, const QString &caption)
    : QObject(app), m_app(app), m_caption(caption), m_dialogs(app->dialogs())
{
    setObjectName(name);
}

TForm::~TForm() = default;

void TForm::openOutside(const QUrl &url, const QString &missing, const QString &copy)
{
    if (services()->hasProgramFor(url.scheme()) && QDesktopServices::openUrl(url))
        return;
    Dialogs *box = dialogs();
    box->showMessage(missing, {}, {tr("Copiar"), [box, copy] {
                                       QGuiApplication::clipboard()->setText(copy);
                                       box->showNotice(tr("Texto copiado."));
                                   }});
}

PlatformServices *TForm::services() const
{
    return m_app->services();
}

void TForm::FormCreate(std::unique_ptr<ScrollFrame> frame)
{
    m_frame = std::move(frame);
    m_keyboard.FormCreate(m_frame.get());
}

void TForm::show()
{
    setLingering(false);
    if (m_visible)
        return;
    m_visible = true;
    emit visibleChanged();
    FormShow();
}

void TForm::showAgain()
{
    if (m_visible)
        FormShow();
    else
        show();
}

void TForm::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged();
}

void TForm::moveTo(TForm *next)
{
    guarded([this, next] {
        next->show();
        hide();
    });
}

void TForm::lingerUntilActive(QWindow *next)
{
    if (!next || next->isActive())
        return;
    setLingering(true);
    disconnect(m_lingerUntil);
    m_lingerUntil = connect(next, &QWindow::activeChanged, this, [this, next] {
        if (next->isActive())
            setLingering(false);
    });
    QTimer::singleShot(lingerAtMostMs, this, [this] { setLingering(false); });
}

void TForm::setLingering(bool lingering)
{
    if (!lingering)
        disconnect(m_lingerUntil);
    if (m_lingering == lingering)
        return;
    m_lingering = lingering;
    emit lingeringChanged();
}

void TForm::setFocusedControl(const QString &name)
{
    if (m_focusedControl == name)
        return;
    m_focusedControl = name;
    emit focusedControlChanged();
}

void TForm::setFocus(const QString &name)
{
    setFocusedControl(name);
    emit focusRequested(name);
}
