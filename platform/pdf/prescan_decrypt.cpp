#include "prescan_decrypt.h"

#include "prescan_objects.h"

#include <poppler/ErrorCodes.h>
#include <poppler/PDFDoc.h>
#include <poppler/XRef.h>

#include <QList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace pdf {

namespace {

// The trailer's /Encrypt as poppler fetches it: a dictionary, or anything else
// (the file is then unencrypted to poppler).
Object encryptionDictionary(const QByteArray& bytes, BaseStream* base, XRef& xref, const Object& value)
{
    if (!value.isRef())
        return value.copy();
    const Ref ref = value.getRef();
    const XRefEntry* entry = xref.getEntry(ref.num, false);
    // poppler rebuilds the cross-reference when the fetch fails, and reads an
    // object stream to find a compressed object: neither is checked here.
    if (!entry || entry->type != xrefEntryUncompressed || entry->gen != ref.gen
        || !objectBodyAt(bytes, entry->offset, ref.num, ref.gen))
        failTooCostly();
    return objectAt(base, entry->offset, nullptr);
}

// `value` in PDF syntax, as poppler writes it.
QByteArray written(Object& value)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    if (!file)
        throw std::bad_alloc();
    {
        FileOutStream out(file, 0);
        PDFDoc::writeObject(&value, &out, nullptr, 0, nullptr, cryptRC4, 0, Ref::INVALID());
    }
    std::fclose(file);
    QByteArray text(buffer, qsizetype(size));
    std::free(buffer);
    return text;
}

// A document of an empty page tree, encrypted with `encrypt` under the file
// identifier `id`: opening it runs poppler's security handler on them alone.
QByteArray keyDocument(Object& encrypt, Object& id)
{
    const QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        written(encrypt),
    };
    QByteArray pdf = "%PDF-1.7\n";
    QByteArray rows;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        rows += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + bodies.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n" + rows + "trailer\n<< /Size 4 /Root 1 0 R /Encrypt 3 0 R";
    if (!id.isNull())
        pdf += " /ID " + written(id);
    pdf += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

std::optional<FileKey> emptyPasswordKey(const QByteArray& bytes, BaseStream* base, XRef& xref)
{
    Object* trailer = xref.getTrailerDict();
    if (!trailer->isDict())
        return {};
    Object encrypt = encryptionDictionary(bytes, base, xref, trailer->dictLookupNF("Encrypt"));
    if (!encrypt.isDict())
        return {};
    requireDirect(encrypt.dictLookupNF("Filter"));
    if (!encrypt.dictLookupNF("Filter").isName("Standard"))
        return {};  // refused for want of a security handler
    Object id = trailer->dictLookupNF("ID").copy();
    requireDirect(encrypt);
    requireDirect(id);

    const QByteArray document = keyDocument(encrypt, id);
    auto* stream = new MemStream(document.constData(), 0, document.size(), Object(objNull));
    PDFDoc doc(stream, std::optional<GooString>(), GooString(""));  // the passwords our Document gives
    if (!doc.getXRef() || !doc.getXRef()->isEncrypted())
        return {};
    unsigned char* key = nullptr;
    FileKey fileKey;
    doc.getXRef()->getEncryptionParameters(&key, &fileKey.algorithm, &fileKey.length);
    fileKey.length = std::clamp(fileKey.length, 0, int(fileKey.bytes.size()));  // 16 or 32 from poppler
    std::copy(key, key + fileKey.length, fileKey.bytes.begin());
    return fileKey;
}

}  // namespace pdf
