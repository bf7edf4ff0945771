// Writes dataset records through a JsonStreamWriter along their field
// tables (host/dataset/DatasetFields.h), in the demo files' style: text
// only when the file needs it or it is not empty, flags only when required
// or set. Numbers are the caller's to write, each with the precision the
// demo gives it: it moves to them with Through as to a Nested field.
#pragma once

#include "host/dataset/DatasetFields.h"
#include "host/demo/JsonStreamWriter.h"

namespace qr::demo {

template <class T>
class RecordStream {
public:
    template <size_t N>
    RecordStream(JsonStreamWriter& w, const dataset::Field<T> (&table)[N], const T& record,
                 bool compact = false)
        : m_w(w), m_cursor(table), m_record(record) {
        m_w.BeginObject(compact);
    }
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    // Writes the fields after the last one moved to, and closes the object.
    ~RecordStream() {
        m_cursor.MoveTo({}, [&](const dataset::Field<T>& passed) { write(passed); });
        m_w.EndObject();
    }

    // Writes the fields up to `key`, then its key when `present`: true when
    // the caller is to write its value.
    bool Through(std::string_view key, bool present = true) {
        m_cursor.MoveTo(key, [&](const dataset::Field<T>& passed) { write(passed); });
        if (present) {
            m_w.Key(key);
        }
        return present;
    }

private:
    void write(const dataset::Field<T>& f) {
        using dataset::FieldKind;
        const auto& member = f.member;
        switch (f.kind) {
        case FieldKind::Text:
            return text(f, m_record.*std::get<std::string T::*>(member));
        case FieldKind::OptionalText:
            if (const auto& value = m_record.*std::get<std::optional<std::string> T::*>(member)) {
                text(f, *value);
            }
            return;
        case FieldKind::Flag:
            if (f.required || m_record.*std::get<bool T::*>(member)) {
                m_w.Key(f.key);
                m_w.Bool(m_record.*std::get<bool T::*>(member));
            }
            return;
        case FieldKind::Integer:
            if (!f.omitZero || m_record.*std::get<int T::*>(member) != 0) {
                m_w.Key(f.key);
                m_w.Int(m_record.*std::get<int T::*>(member));
            }
            return;
        case FieldKind::Choice:
            m_w.Key(f.key);
            m_w.String(f.choices[static_cast<size_t>(dataset::ChoiceOf(f, m_record))]);
            return;
        case FieldKind::Time:
            m_w.Key(f.key);
            m_w.String(dataset::FormatUtcTime(m_record.*std::get<int64_t T::*>(member)));
            return;
        default: // numbers and Nested fields: the caller's
            return;
        }
    }
    void text(const dataset::Field<T>& f, const std::string& value) {
        if (f.required || !value.empty()) {
            m_w.Key(f.key);
            m_w.String(value);
        }
    }

    JsonStreamWriter& m_w;
    dataset::FieldCursor<T> m_cursor;
    const T& m_record;
};

// A record with no numbers and no Nested fields.
template <class T, size_t N>
void WriteRecord(JsonStreamWriter& w, const dataset::Field<T> (&table)[N], const T& record,
                 bool compact = false) {
    RecordStream<T> stream(w, table, record, compact);
}

} // namespace qr::demo
