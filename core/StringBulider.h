#pragma once
// A text accumulator for SQL texts and file lines.
#include <QString>

class StringBulider {
public:
    void Append(const QString& str) { m_text += str; }
    void NewLine() { m_text += QLatin1String("\r\n"); }
    const QString& ToString() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    QString m_text;
};
