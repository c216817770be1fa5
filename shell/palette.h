#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The app's colours, in one place: the designs take them from here (`AppPalette.accent`),
// and the contrast test measures what the designs draw with them.
class AppPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Title bars, headings, icons and flat buttons' text.
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    // Raised buttons (white text on it) and links.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor window READ window CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    // List rows (every other one), the chosen row, group headers.
    Q_PROPERTY(QColor rowAlternate READ rowAlternate CONSTANT)
    Q_PROPERTY(QColor rowCurrent READ rowCurrent CONSTANT)
    Q_PROPERTY(QColor section READ section CONSTANT)
    // Placeholders, "não informado", details and notes beside the main text.
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    // The captions of the contact card and the database's own words in a message.
    Q_PROPERTY(QColor captionText READ captionText CONSTANT)
    // The keyboard focus: on light ground, and on the title bars.
    Q_PROPERTY(QColor focusRing READ focusRing CONSTANT)
    Q_PROPERTY(QColor focusRingOnPrimary READ focusRingOnPrimary CONSTANT)

public:
    explicit AppPalette(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QColor primary() { return QColor(0x00, 0x69, 0x5C); }
    [[nodiscard]] static QColor accent() { return QColor(0x00, 0x79, 0x6B); }
    [[nodiscard]] static QColor window() { return QColor(0xF4, 0xF7, 0xF6); }
    [[nodiscard]] static QColor surface() { return QColor(Qt::white); }
    [[nodiscard]] static QColor rowAlternate() { return QColor(0xF7, 0xFA, 0xF9); }
    [[nodiscard]] static QColor rowCurrent() { return QColor(0xDD, 0xEF, 0xEC); }
    [[nodiscard]] static QColor section() { return QColor(0xE0, 0xF2, 0xF1); }
    [[nodiscard]] static QColor secondaryText() { return QColor(0x5F, 0x6B, 0x69); }
    [[nodiscard]] static QColor captionText() { return QColor(0x61, 0x61, 0x61); }
    [[nodiscard]] static QColor focusRing() { return QColor(0x1B, 0x1B, 0x1B); }
    [[nodiscard]] static QColor focusRingOnPrimary() { return QColor(Qt::white); }

    // WCAG's contrast ratio of two opaque colours, from 1 to 21.
    [[nodiscard]] static double contrast(const QColor &a, const QColor &b);
};
