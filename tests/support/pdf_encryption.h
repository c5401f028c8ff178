#pragma once

#include <QByteArray>

namespace testsupport {

// The standard security handler, revision 2 (40-bit RC4), as a PDF writer
// applies it: an empty user password gives a file that opens without asking.
class PdfEncryption {
public:
    PdfEncryption(const QByteArray& userPassword, const QByteArray& ownerPassword, const QByteArray& fileId);

    // The /Encrypt dictionary.
    QByteArray dictionary() const;
    // The data of object `object` (generation 0) as the file holds it.
    QByteArray encrypt(int object, const QByteArray& data) const;

private:
    QByteArray m_fileKey;
    QByteArray m_ownerEntry;
    QByteArray m_userEntry;
};

}  // namespace testsupport
