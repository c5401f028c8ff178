/*
 * Derives the keys and entries of an encrypted test PDF. The constructor computes the owner entry
 * first, because the file key is hashed over it, and then encrypts the bare padding with that key
 * to get the user entry. Afterwards dictionary() writes out both entries, and encrypt() mixes the
 * file key with an object number, so equal data in two objects comes out different.
 */
#include "pdf_encryption.h"

#include <QByteArrayList>
#include <QCryptographicHash>

#include <array>
#include <utility>

namespace testsupport {

namespace {

// The padding string of the standard security handler.
constexpr std::array<unsigned char, 32> passwordPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Goes into the file key as four bytes and into /P as a signed decimal. Both must keep the same
// value, or a reader derives another key.
constexpr qint32 allPermissions = -4;

// Gives exactly 32 bytes: "geheim" is followed by the first 26 padding bytes, an empty password
// becomes the whole padding, and a longer one is cut.
QByteArray padPassword(const QByteArray& password)
{
    QByteArray padded = password.left(32);
    padded.append(reinterpret_cast<const char*>(passwordPadding.data()), 32 - padded.size());
    return padded;
}

// The key must not be empty, as its bytes are repeated modulo its size.
QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

}  // namespace

PdfEncryption::PdfEncryption(const QByteArray& userPassword, const QByteArray& ownerPassword, const QByteArray& fileId)
{
    const QByteArray owner = ownerPassword.isEmpty() ? userPassword : ownerPassword;
    m_ownerEntry = rc4(md5(padPassword(owner)).left(5), padPassword(userPassword));
    m_fileKey = md5(padPassword(userPassword) + m_ownerEntry + littleEndian(quint32(allPermissions), 4) + fileId).left(5);
    m_userEntry = rc4(m_fileKey, padPassword({}));
}

QByteArray PdfEncryption::dictionary() const
{
    return "<< /Filter /Standard /V 1 /R 2 /O <" + m_ownerEntry.toHex() + "> /U <" + m_userEntry.toHex() + "> /P "
        + QByteArray::number(allPermissions) + " >>";
}

QByteArray PdfEncryption::encrypt(int object, const QByteArray& data) const
{
    // Ten bytes are the file key's five plus the five appended here.
    const QByteArray objectKey = md5(m_fileKey + littleEndian(quint32(object), 3) + littleEndian(0, 2)).left(10);
    return rc4(objectKey, data);
}

}  // namespace testsupport
