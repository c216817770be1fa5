#pragma once

#include <QString>
#include <stdexcept>

// Failures travel as exceptions inside the C++ layer; one boundary per entry point
// turns them into a message box (see guard.h). The text is shown to the user as it is; the
// detail (a driver's or a database's own words) only when the user asks for it.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &text, const QString &detail = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_detail(detail)
    {}
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] const QString &detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

// A failure reported by a database (local or remote), carrying the database's message.
class DbError : public AppError
{
public:
    // The failures a caller may answer; any other is only reported.
    enum class Kind { Other, DuplicateKey, DamagedFile };

    explicit DbError(const QString &text, Kind kind = Kind::Other, int code = 0,
                     const QString &detail = {})
        : AppError(text, detail), m_kind(kind), m_code(code)
    {}
    [[nodiscard]] Kind kind() const { return m_kind; }
    // The server's or the client library's error number; 0 when unknown.
    [[nodiscard]] int code() const { return m_code; }

private:
    Kind m_kind;
    int m_code;
};
