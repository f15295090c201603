#pragma once
// The module's two reversible text transforms: the string cipher that keeps short configuration
// values (passwords, environment values) in the database as hexadecimal text, and the compression
// of long texts before they go into text columns. Both work on the Windows-1252 bytes of the text,
// so their results match what the Windows terminals of the chain wrote.

#include <QString>
#include <cstdint>

// Enciphers (criptografar set) or deciphers a text with the caller's seed. An empty text gives "".
// Deciphering with a non-zero seed other than the one stored in the text gives "" and, unless
// silencioso is set, tells the user; a seed of 0 accepts any stored seed. A text that is not an
// enciphered text (odd length, not hexadecimal) raises Exception.
QString Criptografa_String(bool criptografar, const QString& texto, std::uint8_t semente, bool silencioso);

// Enciphers a text that is not yet enciphered, or deciphers one that is; anything else comes back
// unchanged, so enciphering twice or deciphering plain text cannot happen.
QString Criptografa_Condicional(const QString& texto, std::uint8_t semente, bool criptografar);

// Base64 (standard alphabet, "=" padding, no line breaks) of the zlib stream of the text at the
// default level. Stored values carry the prefix "+++++", which the callers add and remove.
QString Compacta_String(const QString& texto);
// The text of a Compacta_String result; raises Exception when it is not one. "" gives "".
QString Descompacta_String(const QString& textoBase64);
bool Is_StringCompactada(const QString& texto);

// The stored form of a file's bytes, kept exactly: "+++++" followed by their Compacta_String text
// (certificate files and pictures go into blob columns so). Raises Exception when the file cannot
// be read.
QString Compacta_Arquivo(const QString& arquivo);
// A file written from such a blob: when its content begins with "+++++", the file is replaced by
// exactly the bytes the rest holds; a file without the marker is left as written. Raises
// Exception when the content does not decode or the file cannot be written.
void Descompacta_Arquivo(const QString& arquivo);
