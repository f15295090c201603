/*
 * Turns SOAP answers into a tree of TNoXML nodes and writes or reads message fields by element
 * name. Resultado_SOAP parses the whole text once, checks the Body for a Fault and returns the
 * result node, which TLeitura then reads child by child. TEscrita appends element text to a string
 * the caller owns. Every reader first resets its optional, so an absent or nil element leaves it
 * unset, and text that does not parse throws Exception naming the element.
 */
#include "payments/SOAPVexo.h"

#include <QXmlStreamReader>

#include "platform/host/Exception.h"

namespace SOAPVexo {

namespace {

// Called with the reader on a start element, it recurses into each child start element and returns
// after consuming the matching end element, so the caller resumes just past it. name() is the
// local name, so prefixes such as soap: are dropped, and text pieces, whitespace between children
// included, are concatenated.
TNoXML lerElemento(QXmlStreamReader& r) {
    TNoXML no;
    no.nome = r.name().toString();
    // The nil mark is matched by namespace URI, not by prefix.
    no.nil = r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                  QStringLiteral("nil")) == QLatin1String("true");
    while (r.readNext() != QXmlStreamReader::Invalid) {
        if (r.isStartElement())
            no.filhos.push_back(lerElemento(r));
        else if (r.isCharacters())
            no.texto += r.text();
        else if (r.isEndElement())
            break;
    }
    return no;
}

// Tries faultstring (SOAP 1.1), then Reason (SOAP 1.2, whose text sits in a child element), then
// faultcode; the first with text or a child wins.
QString textoFalha(const TNoXML& falha) {
    for (const char* nome : {"faultstring", "Reason", "faultcode"})
        if (const TNoXML* n = falha.filho(QString::fromLatin1(nome))) {
            if (!n->texto.trimmed().isEmpty()) return n->texto.trimmed();
            if (!n->filhos.empty()) return n->filhos.front().texto.trimmed();
        }
    return QStringLiteral("falha sem descrição");
}

}  // namespace

// Searches direct children only; with duplicate names the first is returned.
const TNoXML* TNoXML::filho(const QString& nomeLocal) const {
    for (const TNoXML& f : filhos)
        if (f.nome == nomeLocal) return &f;
    return nullptr;
}

TNoXML Resultado_SOAP(const QString& resposta) {
    QXmlStreamReader r(resposta);
    while (!r.atEnd() && !r.isStartElement()) r.readNext();
    if (!r.isStartElement()) throw Exception(QStringLiteral("Resposta do serviço não é um documento XML."));
    const TNoXML envelope = lerElemento(r);
    // Checked after parsing because lerElemento stops silently when readNext returns Invalid, so a
    // truncated answer only shows up here.
    if (r.hasError())
        throw Exception(QStringLiteral("Resposta do serviço com XML inválido: ") + r.errorString());
    const TNoXML* corpo = envelope.filho(QStringLiteral("Body"));
    if (!corpo || corpo->filhos.empty())
        throw Exception(QStringLiteral("Resposta do serviço sem o corpo da mensagem."));
    // Only the first child of Body is used: the operation's response wrapper, whose first child is
    // the result.
    const TNoXML& resposta0 = corpo->filhos.front();
    if (resposta0.nome == QLatin1String("Fault"))
        throw Exception(QStringLiteral("O serviço recusou a chamada: ") + textoFalha(resposta0));
    if (resposta0.filhos.empty()) throw Exception(QStringLiteral("Resposta do serviço sem resultado."));
    return resposta0.filhos.front();
}

// ---- writing ----

QString TEscrita::abre(const char* nome, const QString& atributos) const {
    // Example: prefix a, shared attributes xmlns="" and name x give <a:x xmlns="">, with this
    // call's own attributes appended after the shared ones.
    QString t = QStringLiteral("<");
    if (!prefixo_.isEmpty()) t += prefixo_ + QLatin1Char(':');
    t += QLatin1String(nome);
    if (!atributos_.isEmpty()) t += QLatin1Char(' ') + atributos_;
    if (!atributos.isEmpty()) t += QLatin1Char(' ') + atributos;
    return t + QLatin1Char('>');
}

QString TEscrita::fecha(const char* nome) const {
    return QStringLiteral("</") + (prefixo_.isEmpty() ? QString() : prefixo_ + QLatin1Char(':')) +
           QLatin1String(nome) + QLatin1Char('>');
}

void TEscrita::valor(const char* nome, const QString& texto, const QString& atributos) {
    // Only the text is escaped; the name and attributes go in verbatim.
    out_ += abre(nome, atributos) + texto.toHtmlEscaped() + fecha(nome);
}

void TEscrita::vazio(const char* nome, Marca m) {
    if (m == Marca::Anulavel) {
        QString t = abre(
            nome, QStringLiteral("xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
        // chop drops the closing '>' so the element can end as '/>'.
        t.chop(1);
        out_ += t + QStringLiteral("/>");
    } else if (m == Marca::Sempre) {
        out_ += abre(nome) + fecha(nome);
    }
}

void TEscrita::campo(const char* nome, const std::optional<QString>& v, Marca m) {
    if (!v) return vazio(nome, m);
    valor(nome, *v);
}

void TEscrita::campo(const char* nome, const std::optional<std::int32_t>& v, Marca m) {
    if (!v) return vazio(nome, m);
    valor(nome, QString::number(*v));
}

void TEscrita::campo(const char* nome, const std::optional<std::int64_t>& v, Marca m) {
    if (!v) return vazio(nome, m);
    valor(nome, QString::number(*v));
}

void TEscrita::campo(const char* nome, const std::optional<bool>& v, Marca m) {
    // A boolean always written goes as false when unset.
    if (!v && m != Marca::Sempre) return vazio(nome, m);
    valor(nome, v.value_or(false) ? QStringLiteral("true") : QStringLiteral("false"));
}

void TEscrita::campo(const char* nome, const std::optional<QDateTime>& v, Marca m) {
    if (!v) return vazio(nome, m);
    valor(nome, v->toString(Qt::ISODate));
}

void TEscrita::campo(const char* nome, const std::optional<Currency>& v, Marca m) {
    if (!v) return vazio(nome, m);
    valor(nome, v->toString(4));
}

void TEscrita::campo(const char* nome, const std::optional<QByteArray>& v, Marca m) {
    if (!v) return vazio(nome, m);
    // Base64 output is plain ASCII, so the Latin-1 conversion loses nothing.
    valor(nome, QString::fromLatin1(v->toBase64()));
}

// ---- reading ----

const TNoXML* TLeitura::texto(const char* nome) const {
    // Uses the first child of that name; a nil child counts as absent.
    const TNoXML* n = no_.filho(QString::fromLatin1(nome));
    return n && !n->nil ? n : nullptr;
}

// Throws, so the caller gets the exception instead of the value already assigned (such as 0 from a
// failed toInt).
void TLeitura::invalido(const char* nome, const QString& texto) {
    throw Exception(QStringLiteral("Valor inválido no elemento %1 da resposta: \"%2\"")
                        .arg(QString::fromLatin1(nome), texto));
}

void TLeitura::campo(const char* nome, std::optional<QString>& v, Marca) {
    v.reset();
    if (const TNoXML* n = texto(nome)) v = n->texto;
}

void TLeitura::campo(const char* nome, std::optional<std::int32_t>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    bool ok = false;
    // toInt yields 0 on failure and ok decides, so " 12 " reads as 12 while "12a" throws.
    v = n->texto.trimmed().toInt(&ok);
    if (!ok) invalido(nome, n->texto);
}

void TLeitura::campo(const char* nome, std::optional<std::int64_t>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    bool ok = false;
    v = n->texto.trimmed().toLongLong(&ok);
    if (!ok) invalido(nome, n->texto);
}

void TLeitura::campo(const char* nome, std::optional<bool>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    const QString t = n->texto.trimmed();
    // Accepts only the lowercase forms true, false, 1 and 0; "True" throws.
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        v = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0"))
        v = false;
    else
        invalido(nome, n->texto);
}

void TLeitura::campo(const char* nome, std::optional<QDateTime>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    // An empty or malformed value throws instead of leaving an invalid date.
    const QDateTime d = QDateTime::fromString(n->texto.trimmed(), Qt::ISODateWithMs);
    if (!d.isValid()) invalido(nome, n->texto);
    v = d;
}

void TLeitura::campo(const char* nome, std::optional<Currency>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    // An empty optional from Currency::parse marks bad text, tested on the next line.
    v = Currency::parse(n->texto.trimmed());
    if (!v) invalido(nome, n->texto);
}

void TLeitura::campo(const char* nome, std::optional<QByteArray>& v, Marca) {
    v.reset();
    const TNoXML* n = texto(nome);
    if (!n) return;
    // AbortOnBase64DecodingErrors makes any character outside Base64 fail the decode instead of
    // being skipped.
    auto r = QByteArray::fromBase64Encoding(n->texto.trimmed().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r) invalido(nome, n->texto);
    v = *r;
}

}  // namespace SOAPVexo
