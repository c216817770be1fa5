#include "shell/keyboard.h"

#include "shell/guard.h"

void KeyboardAvoidance::FormCreate(ScrollFrame *frame)
{
    m_frame = frame;
    if (m_frame)
        m_frame->setContentBoundsHandler([this](QRectF &bounds) { ExtendContentBounds(bounds); });
}

void KeyboardAvoidance::FormVirtualKeyboardShown(const QRect &screenBounds)
{
    if (!m_frame)
        return;
    // QRect's right and bottom are one short of the edge; the keyboard's area ends at it.
    m_kbBounds = {float(screenBounds.left()), float(screenBounds.top()),
                  float(screenBounds.left() + screenBounds.width()),
                  float(screenBounds.top() + screenBounds.height())};
    const QPointF topLeft = m_frame->screenToClient(QPointF(m_kbBounds.left, m_kbBounds.top));
    const QPointF bottomRight =
        m_frame->screenToClient(QPointF(m_kbBounds.right, m_kbBounds.bottom));
    m_kbBounds = {float(topLeft.x()), float(topLeft.y()), float(bottomRight.x()),
                  float(bottomRight.y())};
    ShiftForFocus();
}

void KeyboardAvoidance::FormVirtualKeyboardHidden()
{
    m_kbBounds = {};
    m_needOffset = false;
    if (m_frame)
        ResetShift();
}

void KeyboardAvoidance::FormFocusChanged()
{
    if (m_frame)
        ShiftForFocus();
}

void KeyboardAvoidance::ShiftForFocus()
{
    m_needOffset = false;
    if (const std::optional<QRectF> focused = m_frame->focusedControlRect()) {
        const QPointF viewport = m_frame->viewportPosition();
        const QRectF rect = focused->translated(viewport);
        const Bounds &kb = m_kbBounds;
        const bool intersects = rect.right() >= kb.left && rect.bottom() >= kb.top &&
                                kb.right >= rect.left() && kb.bottom >= rect.top();
        if (intersects && rect.bottom() > kb.top) {
            m_needOffset = true;
            m_frame->setLayoutAlign(ScrollFrame::Align::Horizontal);
            m_frame->realignContent();
            processEventsGuarded();
            const QPointF now = m_frame->viewportPosition();
            m_frame->setViewportPosition(QPointF(now.x(), rect.bottom() - kb.top + margin));
        }
    }
    if (!m_needOffset)
        ResetShift();
}

void KeyboardAvoidance::ResetShift()
{
    m_frame->setLayoutAlign(ScrollFrame::Align::Client);
    m_frame->realignContent();
    m_frame->scrollToRest();
}

void KeyboardAvoidance::ExtendContentBounds(QRectF &contentBounds) const
{
    if (!m_needOffset || m_kbBounds.top <= 0)
        return;
    const float needed = float(2 * m_frame->clientHeight()) - m_kbBounds.top;
    contentBounds.setBottom(std::max(double(needed), contentBounds.bottom()) + margin);
}
