#include "app/desktopshare.h"

#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/zavi.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DesktopShareSheet", text);
}

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// The control's rectangle in its window; empty without a window.
QRectF anchorOf(const ShareTarget &target)
{
    const QQuickWindow *window = target.form->app()->window(target.form);
    const auto *item = window ? window->findChild<QQuickItem *>(target.control) : nullptr;
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

} // namespace

QUrl DesktopShareSheet::emailUrl(const QString &text)
{
    // An e-mail's lines end in CR LF.
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\n', QStringLiteral("\r\n"));
    const QString subject = text.section(u'\n', 0, 0).remove(u'\r');
    return QUrl::fromEncoded("mailto:?subject=" + encoded(subject) + "&body=" + encoded(body),
                             QUrl::StrictMode);
}

QUrl DesktopShareSheet::whatsAppUrl(const QString &text)
{
    return QUrl::fromEncoded("https://wa.me/?text=" + encoded(text), QUrl::StrictMode);
}

void DesktopShareSheet::share(const QString &text, const ShareTarget &target)
{
    Dialogs *dialogs = target.form->dialogs();
    TForm *form = target.form;
    dialogs->offerShare(anchorOf(target), [text, dialogs, form](Dialogs::ShareWay way) {
        switch (way) {
        case Dialogs::Copiar:
            QGuiApplication::clipboard()->setText(text);
            dialogs->showNotice(tr("Texto copiado."));
            break;
        case Dialogs::Email:
            form->openOutside(emailUrl(text),
                              tr("Não há um programa de e-mail neste computador. Copie o "
                                 "texto e cole-o onde quiser."),
                              text);
            break;
        case Dialogs::WhatsApp:
            form->openOutside(whatsAppUrl(text),
                              tr("Não há um navegador neste computador para abrir o WhatsApp. "
                                 "Copie o texto e cole-o onde quiser."),
                              text);
            break;
        }
    });
}
