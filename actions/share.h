#pragma once

#include <QString>
#include <functional>

// The platform's share sheet, where there is one.
class ShareService
{
public:
    virtual ~ShareService() = default;
    virtual void share(const QString &text) = 0;
};

// A screen's share action: just before it runs, the screen composes TextMessage; the
// text then goes to the share service. Without a share service nothing is shown.
class TShowShareSheetAction
{
public:
    explicit TShowShareSheetAction(ShareService *service) : m_service(service) {}

    std::function<void()> OnBeforeExecute;
    QString TextMessage;

    void Execute()
    {
        if (OnBeforeExecute)
            OnBeforeExecute();
        if (m_service)
            m_service->share(TextMessage);
    }

private:
    ShareService *m_service;
};
