#pragma once

#include "account/pages.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class TForm;

// Suggestions: the state and the handler of the main screen's page 5.
class TSugestoes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Suggestions belong to the main screen.")
    Q_PROPERTY(QString memMsg READ memMsg WRITE setMemMsg NOTIFY memMsgChanged)

public:
    TSugestoes(TForm *form, AccountPages pages);

    [[nodiscard]] const QString &memMsg() const { return m_memMsg; }
    void setMemMsg(const QString &text);

    // "Enviar Mensagem".
    Q_INVOKABLE void Button4Click();

signals:
    void memMsgChanged();

private:
    void send();

    TForm *m_form;
    AccountPages m_pages;
    QString m_memMsg;
};
