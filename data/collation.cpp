#include "data/collation.h"

#include "data/errors.h"
#include "data/sqlite.h"

#include <QSqlDatabase>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>

namespace {

// Base capital letter of the Latin-1 letters U+00C0..U+00FF; 0 keeps the character.
constexpr char16_t latin1Base[64] = {
    u'A', u'A', u'A', u'A', u'A', u'A', u'Æ', u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
    u'Ð', u'N', u'O', u'O', u'O', u'O', u'O', 0,    u'O', u'U', u'U', u'U', u'U', u'Y', u'Þ', u'ß',
    u'A', u'A', u'A', u'A', u'A', u'A', u'Æ', u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
    u'Ð', u'N', u'O', u'O', u'O', u'O', u'O', 0,    u'O', u'U', u'U', u'U', u'U', u'Y', u'Þ', u'Y'};

char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xC0 && c <= 0xFF && latin1Base[c - 0xC0])
        return latin1Base[c - 0xC0];
    if (c > 0xFF && c <= 0xFFFF) {
        // Rare letters: decompose to the base letter, then capitalise.
        const QString decomposed =
            QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_D);
        return decomposed.isEmpty() ? c : decomposed.at(0).toUpper().unicode();
    }
    return c;
}

// Next code point of a UTF-8 text; malformed bytes stand for themselves.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return b;
    char32_t c = b & (0x3F >> extra);
    while (extra--)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

int sqliteCompare(void *, int aLength, const void *a, int bLength, const void *b)
{
    return Collation::compare(static_cast<const char *>(a), aLength, static_cast<const char *>(b),
                              bLength);
}

} // namespace

QString Collation::fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t f = foldCodePoint(c);
        if (QChar::requiresSurrogates(f)) {
            out.append(QChar(QChar::highSurrogate(f)));
            out.append(QChar(QChar::lowSurrogate(f)));
        } else {
            out.append(QChar(char16_t(f)));
        }
    }
    return out;
}

QString Collation::initial(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return fold(trimmed.first(length));
}

int Collation::compare(const char *a, int aLength, const char *b, int bLength)
{
    auto *pa = reinterpret_cast<const unsigned char *>(a);
    auto *pb = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *ea = pa + aLength;
    const unsigned char *eb = pb + bLength;
    while (pa < ea && pb < eb) {
        const char32_t ca = foldCodePoint(nextCodePoint(pa, ea));
        const char32_t cb = foldCodePoint(nextCodePoint(pb, eb));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea || pb < eb)
        return pa < ea ? 1 : -1;
    // Same letters: order by the text itself so that the order is total.
    const int common = std::memcmp(a, b, size_t(std::min(aLength, bLength)));
    return common != 0 ? common : aLength - bLength;
}

void Collation::registerOn(QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle(db);
    if (!sqlite || sqlite3_create_collation_v2(sqlite, name, SQLITE_UTF8, nullptr, sqliteCompare,
                                               nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Não foi possível preparar a ordem alfabética do banco de "
                                     "dados local."));
}
