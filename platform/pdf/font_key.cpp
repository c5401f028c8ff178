#include "font_key.h"

#include "document.h"
#include "plain_object.h"

// poppler's Object.h needs Dict.h after it.
#include <poppler/Object.h>
#include <poppler/Dict.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace pdf {

namespace {

// A font dictionary reaches a dozen objects and its program's bytes; far more
// is no font a producer writes, and is built without sharing rather than copied
// into a key. The depth bound keeps nested arrays from running the stack out.
constexpr int maxObjects = 256;
constexpr qsizetype maxKeyBytes = 4 * 1024 * 1024;
constexpr int maxDepth = 32;

class KeyWriter {
public:
    KeyWriter(XRef* xref, std::map<Ref, Object>& fetched) : m_xref(xref), m_fetched(fetched) {}

    bool write(const Object& object, int depth)
    {
        if (depth > maxDepth || m_key.size() > maxKeyBytes)
            return false;
        m_key += char(object.getType());
        switch (object.getType()) {
        case objBool: return scalar(object.getBool());
        case objInt: return scalar(object.getInt());
        case objInt64: return scalar(object.getInt64());
        case objReal: return scalar(object.getReal());
        case objString: return bytes(object.getString()->c_str(), object.getString()->getLength());
        case objHexString: return bytes(object.getHexString()->c_str(), object.getHexString()->getLength());
        case objName: return bytes(object.getName(), qsizetype(std::strlen(object.getName())));
        case objCmd: return bytes(object.getCmd(), qsizetype(std::strlen(object.getCmd())));
        case objArray:
            scalar(object.arrayGetLength());
            for (int i = 0; i < object.arrayGetLength(); ++i) {
                if (!write(object.arrayGetNF(i), depth + 1))
                    return false;
            }
            return true;
        case objDict: return dict(object.getDict(), depth);
        case objStream: return dict(object.streamGetDict(), depth) && streamBytes(object.getStream());
        case objRef: return reference(object.getRef(), depth);
        default: return true;  // null, and what a broken file reads as: the type says all
        }
    }

    // The font dictionary itself, written as a dictionary object.
    bool writeFont(Dict* font)
    {
        m_key += char(objDict);
        return dict(font, 0);
    }

    QByteArray take() { return std::move(m_key); }

private:
    template <typename T>
    bool scalar(T value)
    {
        m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
        return true;
    }

    bool bytes(const char* data, qsizetype size)
    {
        scalar(size);
        m_key.append(data, size);
        return true;
    }

    bool dict(Dict* dict, int depth)
    {
        if (!dict)
            return true;
        scalar(dict->getLength());
        for (int i = 0; i < dict->getLength(); ++i) {
            bytes(dict->getKey(i), qsizetype(std::strlen(dict->getKey(i))));
            if (!write(dict->getValNF(i), depth + 1))
                return false;
        }
        return true;
    }

    // The bytes as the file holds them: the dictionary names the filters that
    // decode them.
    bool streamBytes(Stream* stream)
    {
        BaseStream* const base = stream->getBaseStream();
        if (!base)
            return false;
        const Goffset length = base->getLength();
        if (length < 0 || length > maxKeyBytes - m_key.size())
            return false;
        scalar(length);
        const qsizetype start = m_key.size();
        m_key.resize(start + qsizetype(length));
        base->reset();
        const int got = base->doGetChars(int(length), reinterpret_cast<unsigned char*>(m_key.data() + start));
        base->close();
        m_key.truncate(start + std::max(got, 0));
        return true;
    }

    // An object met again is written as the number of its first meeting, so
    // that a reference back to an enclosing object ends.
    bool reference(Ref ref, int depth)
    {
        const auto [seen, first] = m_seen.try_emplace(ref, int(m_seen.size()));
        scalar(seen->second);
        if (!first)
            return true;
        if (int(m_seen.size()) > maxObjects)
            return false;
        auto fetched = m_fetched.find(ref);
        if (fetched == m_fetched.end())
            fetched = m_fetched.emplace(ref, m_xref->fetch(ref)).first;
        return write(fetched->second, depth + 1);
    }

    XRef* m_xref;
    std::map<Ref, Object>& m_fetched;
    QByteArray m_key;
    std::map<Ref, int> m_seen;
};

// Text of a plainly written object, kept apart from the next piece by its size;
// false past maxKeyBytes.
bool appendText(QByteArray& key, const QByteArray& file, qsizetype from, qsizetype to)
{
    const qsizetype size = to - from;
    if (size > maxKeyBytes - key.size())
        return false;
    key += 'T';
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(file.constData() + from, size);
    return true;
}

}  // namespace

std::optional<QByteArray> plainFontKey(Document& document, Ref font)
{
    const QByteArray& file = document.bytes();
    XRef* const xref = document.xref();
    if (xref->isEncrypted() || document.crossReferenceRebuilt())
        return std::nullopt;
    PlainObjectReader& reader = document.fontKeyMemo().plain;
    // 'P' sets these keys apart from fontKey's, which start with a type.
    QByteArray key("P");
    std::map<Ref, int> order{{font, 0}};
    std::vector<Ref> objects{font};
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::optional<PlainObject> object = reader.read(objects[i]);
        if (!object)
            return std::nullopt;
        qsizetype from = object->start;
        for (const PlainReference& reference : object->references) {
            if (!appendText(key, file, from, reference.start))
                return std::nullopt;
            const auto [met, first] = order.try_emplace(reference.ref, int(objects.size()));
            if (first && objects.size() == size_t(maxObjects))
                return std::nullopt;
            if (first)
                objects.push_back(reference.ref);
            key += 'R';
            key.append(reinterpret_cast<const char*>(&met->second), sizeof met->second);
            from = reference.end;
        }
        if (!appendText(key, file, from, object->end))
            return std::nullopt;
    }
    // Also when looking an object up made poppler rebuild it, half-way.
    if (document.crossReferenceRebuilt())
        return std::nullopt;
    return key;
}

std::optional<QByteArray> fontKey(Document& document, Dict* dict)
{
    XRef* const xref = document.xref();
    if (xref->isEncrypted())
        return std::nullopt;
    KeyWriter writer(xref, document.fontKeyMemo().fetched);
    if (!writer.writeFont(dict))
        return std::nullopt;
    return writer.take();
}

}  // namespace pdf
