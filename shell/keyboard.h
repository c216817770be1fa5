#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <functional>
#include <optional>

// What the keyboard avoidance needs of a screen's frame: the vertical scroll box
// VertScrollBox1 and the layout mainLayPadrao that it holds.
class ScrollFrame
{
public:
    enum class Align { Client, Horizontal };

    virtual ~ScrollFrame() = default;
    // The focused control's rectangle in client coordinates; none when nothing has focus.
    [[nodiscard]] virtual std::optional<QRectF> focusedControlRect() const = 0;
    [[nodiscard]] virtual QPointF viewportPosition() const = 0;
    virtual void setViewportPosition(const QPointF &position) = 0;
    virtual void setLayoutAlign(Align align) = 0;
    // Recomputes the content's extent, passing it through the content-bounds handler.
    virtual void realignContent() = 0;
    // Scrolls the content to where it rests with no keyboard over it: its top when the
    // window holds it all; else where the user left it, moved just enough to show the
    // focused control.
    virtual void scrollToRest() = 0;
    virtual void setContentBoundsHandler(std::function<void(QRectF &)> handler) = 0;
    [[nodiscard]] virtual int clientHeight() const = 0;
    [[nodiscard]] virtual QPointF screenToClient(const QPointF &point) const = 0;
};

// Keeps the focused control above the on-screen keyboard: when the keyboard covers it,
// the layout is detached from the box's height and the box scrolls until the control's
// bottom lies 25 pixels above the keyboard; when the keyboard hides, or the focus moves
// to an uncovered control, the content returns to its place. Every screen uses it.
class KeyboardAvoidance
{
public:
    static constexpr float margin = 25;

    // Left, top, right, bottom as given, never normalised.
    struct Bounds
    {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Bounds &) const = default;
    };

    // Attaches the frame and installs ExtendContentBounds on it (the screen's creation).
    void FormCreate(ScrollFrame *frame);

    // The keyboard's area, in screen coordinates.
    void FormVirtualKeyboardShown(const QRect &screenBounds);
    void FormVirtualKeyboardHidden();
    void FormFocusChanged();

    void ExtendContentBounds(QRectF &contentBounds) const;

    [[nodiscard]] const Bounds &FKBBounds() const { return m_kbBounds; }
    [[nodiscard]] bool FNeedOffset() const { return m_needOffset; }

private:
    void ShiftForFocus();
    void ResetShift();

    ScrollFrame *m_frame = nullptr;
    Bounds m_kbBounds;
    bool m_needOffset = false;
};
