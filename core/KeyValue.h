#pragma once
// A statement batch: SQL texts with their parameter sets, run in the order they were added.
// A tag keeps two equal texts apart (the bill rows tag each insert with its row); it is kept beside
// the text, never inside it. Adding a tag and text that are already present is an error.
#include "SqlValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

struct BatchItem {
    QString tag;
    QString sql;
    Params params;
    // The least number of rows the statement must change; fewer fail the whole batch with
    // failText (a save of a record that another program has deleted meanwhile). 0: any number.
    int leastChanged = 0;
    QString failText;
};

class KeyValue {
public:
    void AddItem(const QString& sql, const Params& params = Params());
    void AddItem(const QString& tag, const QString& sql, const Params& params);
    // The statement added last must change at least `rows` rows, or the batch fails with `text`.
    void RequireChanged(int rows, const QString& text);
    void Clear()
    {
        m_items.clear();
        m_keys.clear();
    }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    const QList<BatchItem>& Items() const { return m_items; }

private:
    QList<BatchItem> m_items;
    // The tag and text of every statement, kept once the batch is longer than a scan of them is
    // cheap; empty for a short batch.
    QSet<std::pair<QString, QString>> m_keys;
};

// Thrown by KeyValue::AddItem for a key that is already present.
class DuplicateKeyError : public std::logic_error {
public:
    DuplicateKeyError() : std::logic_error("This key is already associated with an element of this collection") {}
};
