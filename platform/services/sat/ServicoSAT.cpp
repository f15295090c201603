/*
 * Builds the sale XML a device receives from a VendaSAT, turns such an XML into the issued coupon
 * XML, and formats the device's pipe-separated replies. XML_DadosVenda writes the sale with an
 * empty total. Emitir_CFe parses that XML back with QDomDocument, checks it, builds the 44-digit
 * key with DigitoChave, and rewrites every item through itemEmitido and impostoEmitido. Those two
 * recompute values and taxes as integer counts of hundredths and add them into an ItemEmitido
 * total. Amounts pass from text to integer through fixo and back through decimal, and produto
 * rounds their products. Resposta picks the reply code from the operation, the scenario and the
 * outcome of issuing.
 */
#include "platform/services/sat/ServicoSAT.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace mrqservices {

// Compares each table name in order, exact and case-sensitive. On a match it writes `cenario`. On
// no match `cenario` keeps its value and false comes back, which main reports as an invalid
// argument.
bool CenarioSAT_PorNome(const QString& nome, CenarioSAT& cenario) {
    static const std::pair<const char*, CenarioSAT> nomes[] = {
        {"normal", CenarioSAT::Normal},
        {"nunca", CenarioSAT::Nunca},
        {"codigo-errado", CenarioSAT::CodigoErrado},
        {"venda-recusada", CenarioSAT::VendaRecusada},
        {"sefaz", CenarioSAT::SEFAZ},
        {"status-errado", CenarioSAT::StatusErrado},
    };
    for (const auto& [n, c] : nomes)
        if (nome == QLatin1String(n)) {
            cenario = c;
            return true;
        }
    return false;
}

// Weights run 2, 3 … 9 from the rightmost digit and then start again at 2. For "1234": 4×2 + 3×3 +
// 2×4 + 1×5 = 30, 30 % 11 = 8, and the digit is 11 − 8 = 3.
int DigitoChave(const QString& chave43) {
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 or 10, which are not single digits, so both map to 0.
    return resto < 2 ? 0 : 11 - resto;
}

namespace {

// A decimal text ("." separator) as a count of 10^-casas, rounded half away from zero.
qint64 fixo(const QString& texto, int casas) {
    QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // With no digits before the point, as in ".5", the integer part is an empty text and
    // toLongLong gives 0.
    qint64 v = (ponto < 0 ? t : t.left(ponto)).toLongLong();
    // Appends exactly `casas` fraction digits and pads short fractions with zeros: "12" at 2
    // places is 1200, and "1.2" is 120.
    for (int i = 0; i < casas; ++i) v = v * 10 + (i < fracao.size() ? fracao.at(i).digitValue() : 0);
    // Only the first dropped digit decides the rounding. "1.235" at 2 places builds 123, sees the
    // 5 and gives 124. "-0.5" at 0 places gives −1, because the sign is applied after rounding the
    // magnitude.
    if (fracao.size() > casas && fracao.at(casas).digitValue() >= 5) ++v;
    return negativo ? -v : v;
}

// Works on the magnitude, so the remainder is never negative, and puts the sign back in front. −5
// at 2 places gives "0" + ".05", then "-0.05". At 0 places no point is written.
QString decimal(qint64 v, int casas) {
    qint64 escala = 1;
    for (int i = 0; i < casas; ++i) escala *= 10;
    const qint64 a = v < 0 ? -v : v;
    QString t = QString::number(a / escala);
    if (casas > 0)
        t += QLatin1Char('.') + QString::number(a % escala).rightJustified(casas, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + t : t;
}

// a × b / divisor, rounded half away from zero (amounts never reach the 64-bit limit here).
qint64 produto(qint64 a, qint64 b, qint64 divisor) {
    const qint64 p = a * b;
    // Adds half the divisor before dividing and mirrors that for negatives. 1.5000 × 3.33 is 15000
    // × 333 = 4995000, and (4995000 + 5000) / 10000 = 500, which is "5.00".
    return p >= 0 ? (p + divisor / 2) / divisor : -((-p + divisor / 2) / divisor);
}

// Keeps only the digit characters in their order, so "01.234-5" becomes "012345" and a text with
// no digits becomes "".
QString digitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    return d;
}

// An empty value leaves the element out altogether instead of writing an empty tag.
void escreverSe(QXmlStreamWriter& w, const QString& nome, const QString& valor) {
    if (!valor.isEmpty()) w.writeTextElement(nome, valor);
}

// Given an empty name, firstChildElement returns the first child element whatever its tag.
// impostoEmitido relies on this to reach ICMS00, ICMS40, PISAliq and similar groups without naming
// them.
QDomElement filho(const QDomNode& no, const QString& nome) {
    return no.firstChildElement(nome);
}

// A missing element yields a null element whose text is empty, so absent fields read as "".
QString texto(const QDomNode& no, const QString& nome) {
    return no.firstChildElement(nome).text().trimmed();
}

// CSTs of ICMS whose group carries a rate (the others are exempt, untaxed or charged before).
bool tributadoICMS(const QString& cst) {
    return cst == QLatin1String("00") || cst == QLatin1String("20") || cst == QLatin1String("90");
}

// The PIS or COFINS group of an item by its CST: a rate (01, 02), not taxed (04 to 09), or other.
QString grupoContribuicao(const QString& tributo, const QString& cst) {
    // "01" gives "PISAliq", "05" gives "PISNT", and any other code, including "49" or "99", gives
    // "PISOutr".
    if (cst == QLatin1String("01") || cst == QLatin1String("02")) return tributo + QStringLiteral("Aliq");
    static const QStringList naoTributados = {"04", "05", "06", "07", "08", "09"};
    if (naoTributados.contains(cst)) return tributo + QStringLiteral("NT");
    return tributo + QStringLiteral("Outr");
}

// Writes one item's ICMS, PIS and COFINS groups, choosing each group by the item's CST.
void impostoVenda(QXmlStreamWriter& w, const ItemVendaSAT& i) {
    w.writeStartElement(QStringLiteral("imposto"));
    w.writeStartElement(QStringLiteral("ICMS"));
    // An empty CST becomes "41". Longer codes keep only their last two digits, so "060" is "60"
    // and goes to ICMS40. The same `cst` picks the group and decides whether pICMS is written.
    const QString cst = i.CSTICMS.isEmpty() ? QStringLiteral("41") : i.CSTICMS.right(2);
    w.writeStartElement(tributadoICMS(cst) ? QStringLiteral("ICMS00") : QStringLiteral("ICMS40"));
    w.writeTextElement(QStringLiteral("Orig"), QString::number(i.Origem));
    w.writeTextElement(QStringLiteral("CST"), cst);
    // The rate is normalised to two decimals: "18" is written as "18.00".
    if (tributadoICMS(cst)) w.writeTextElement(QStringLiteral("pICMS"), decimal(fixo(i.AliquotaICMS, 2), 2));
    w.writeEndElement();
    w.writeEndElement();
    // Writes one contribution group, using the same lambda for PIS and then COFINS. The rate in
    // percent is read at 4 places and divided by 100, so "1.65" becomes 16500, then 165, then
    // "0.0165". The division truncates any fifth decimal of the fraction.
    const auto contribuicao = [&w](const QString& tributo, const QString& cstInformado,
                                   const QString& aliquota) {
        // An empty CST becomes "49", which grupoContribuicao sends to the Outr group with a rate.
        const QString cst = cstInformado.isEmpty() ? QStringLiteral("49") : cstInformado.right(2);
        const QString grupo = grupoContribuicao(tributo, cst);
        w.writeStartElement(tributo);
        w.writeStartElement(grupo);
        w.writeTextElement(QStringLiteral("CST"), cst);
        // The rate travels as a fraction: 1.65 % is 0.0165.
        if (!grupo.endsWith(QLatin1String("NT")))
            w.writeTextElement(QStringLiteral("p") + tributo, decimal(fixo(aliquota, 4) / 100, 4));
        w.writeEndElement();
        w.writeEndElement();
    };
    contribuicao(QStringLiteral("PIS"), i.CSTPIS, i.AliquotaPIS);
    contribuicao(QStringLiteral("COFINS"), i.CSTCOFINS, i.AliquotaCOFINS);
    w.writeEndElement();
}

// An item of the coupon: the sale's item with its value, and its taxes computed on that value.
struct ItemEmitido {
    // Amounts are counts of hundredths. The same struct also serves as the running total of all
    // items in Emitir_CFe.
    qint64 vProd = 0, vDesc = 0, vItem = 0, vICMS = 0, vPIS = 0, vCOFINS = 0;
};

void impostoEmitido(QXmlStreamWriter& w, const QDomElement& imposto, ItemEmitido& item) {
    w.writeStartElement(QStringLiteral("imposto"));
    // Takes whatever group sits under ICMS and rewrites it under the same tag.
    const QDomElement icms = filho(filho(imposto, QStringLiteral("ICMS")), QString());
    w.writeStartElement(QStringLiteral("ICMS"));
    w.writeStartElement(icms.tagName());
    w.writeTextElement(QStringLiteral("Orig"), texto(icms, QStringLiteral("Orig")));
    w.writeTextElement(QStringLiteral("CST"), texto(icms, QStringLiteral("CST")));
    // Only a group carrying pICMS gets a computed tax; for the others vICMS stays 0. vItem 1000
    // (10.00) at "18.00" gives 1000 × 1800 / 10000 = 180, written as "1.80".
    if (const QString p = texto(icms, QStringLiteral("pICMS")); !p.isEmpty()) {
        item.vICMS = produto(item.vItem, fixo(p, 2), 10000);
        w.writeTextElement(QStringLiteral("pICMS"), p);
        w.writeTextElement(QStringLiteral("vICMS"), decimal(item.vICMS, 2));
    }
    w.writeEndElement();
    w.writeEndElement();
    // Handles PIS first and COFINS second, each through whatever group the sale XML holds for it.
    for (const QString tributo : {QStringLiteral("PIS"), QStringLiteral("COFINS")}) {
        const QDomElement grupo = filho(filho(imposto, tributo), QString());
        w.writeStartElement(tributo);
        w.writeStartElement(grupo.tagName());
        w.writeTextElement(QStringLiteral("CST"), texto(grupo, QStringLiteral("CST")));
        // The base is the item's value. 10.00 at "0.0165" is 1000 × 165 / 10000 = 16.5, which
        // rounds up to 17 and is written as "0.17". NT groups carry no rate and so get no base or
        // value.
        if (const QString p = texto(grupo, QStringLiteral("p") + tributo); !p.isEmpty()) {
            const qint64 valor = produto(item.vItem, fixo(p, 4), 10000);
            (tributo == QLatin1String("PIS") ? item.vPIS : item.vCOFINS) = valor;
            w.writeTextElement(QStringLiteral("vBC"), decimal(item.vItem, 2));
            w.writeTextElement(QStringLiteral("p") + tributo, p);
            w.writeTextElement(QStringLiteral("v") + tributo, decimal(valor, 2));
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Rewrites the sale's `det` element as an issued item numbered `n` and returns its amounts,
// including the taxes impostoEmitido fills in.
ItemEmitido itemEmitido(QXmlStreamWriter& w, const QDomElement& det, int n) {
    ItemEmitido item;
    const QDomElement prod = filho(det, QStringLiteral("prod"));
    const QString qCom = texto(prod, QStringLiteral("qCom"));
    const QString vUnCom = texto(prod, QStringLiteral("vUnCom"));
    // Quantity at 4 places times unit price at 2 places, divided by 10000, gives hundredths: "2" ×
    // "1.99" is 20000 × 199 / 10000 = 398, or "3.98".
    item.vProd = produto(fixo(qCom, 4), fixo(vUnCom, 2), 10000);
    item.vDesc = fixo(texto(prod, QStringLiteral("vDesc")), 2);
    // The item's value is the gross value less the discount; both are already in hundredths.
    item.vItem = item.vProd - item.vDesc;
    w.writeStartElement(QStringLiteral("det"));
    w.writeAttribute(QStringLiteral("nItem"), QString::number(n));
    w.writeStartElement(QStringLiteral("prod"));
    // Copies these fields as text only when the sale has them; absent ones are left out.
    for (const char* campo : {"cProd", "cEAN", "xProd", "NCM", "CFOP", "uCom"})
        escreverSe(w, QLatin1String(campo), texto(prod, QLatin1String(campo)));
    w.writeTextElement(QStringLiteral("qCom"), decimal(fixo(qCom, 4), 4));
    w.writeTextElement(QStringLiteral("vUnCom"), decimal(fixo(vUnCom, 2), 2));
    w.writeTextElement(QStringLiteral("vProd"), decimal(item.vProd, 2));
    w.writeTextElement(QStringLiteral("indRegra"), QStringLiteral("A"));
    // A zero discount writes no vDesc, matching what the sale XML does.
    if (item.vDesc != 0) w.writeTextElement(QStringLiteral("vDesc"), decimal(item.vDesc, 2));
    w.writeTextElement(QStringLiteral("vItem"), decimal(item.vItem, 2));
    w.writeEndElement();
    // Must run after vItem is set, because every tax is computed on it.
    impostoEmitido(w, filho(det, QStringLiteral("imposto")), item);
    w.writeEndElement();
    return item;
}

// The issuer block comes from the device's activation data, not from the sale's own emit element.
void emitente(QXmlStreamWriter& w, const EquipamentoSAT& e) {
    w.writeStartElement(QStringLiteral("emit"));
    // Document numbers are stored digits only.
    w.writeTextElement(QStringLiteral("CNPJ"), digitos(e.CNPJ));
    w.writeTextElement(QStringLiteral("xNome"), e.Nome);
    escreverSe(w, QStringLiteral("xFant"), e.Fantasia);
    w.writeStartElement(QStringLiteral("enderEmit"));
    w.writeTextElement(QStringLiteral("xLgr"), e.Logradouro);
    escreverSe(w, QStringLiteral("nro"), e.Numero);
    escreverSe(w, QStringLiteral("xCpl"), e.Complemento);
    w.writeTextElement(QStringLiteral("xBairro"), e.Bairro);
    w.writeTextElement(QStringLiteral("xMun"), e.Municipio);
    w.writeTextElement(QStringLiteral("CEP"), digitos(e.CEP));
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("IE"), digitos(e.IE));
    escreverSe(w, QStringLiteral("IM"), e.IM);
    w.writeTextElement(QStringLiteral("cRegTrib"), QString::number(e.RegimeTributario));
    w.writeTextElement(QStringLiteral("indRatISSQN"), QStringLiteral("N"));
    w.writeEndElement();
}

}  // namespace

// Match order matters: "CARTAO DEBITO" holds DEBITO and so gives "04" before the CARTAO test runs.
// Names are upper-cased first, so "débito" matches as "DÉBITO".
QString MeioPagamento_PorNome(const QString& nome) {
    const QString n = nome.toUpper();
    if (n.contains(QLatin1String("DINHEIRO"))) return QStringLiteral("01");
    if (n.contains(QLatin1String("CHEQUE"))) return QStringLiteral("02");
    if (n.contains(QLatin1String("DEBITO")) || n.contains(QStringLiteral("DÉBITO")))
        return QStringLiteral("04");
    if (n.contains(QLatin1String("CARTAO")) || n.contains(QStringLiteral("CARTÃO")))
        return QStringLiteral("03");
    if (n.contains(QLatin1String("PRAZO")) || n.contains(QLatin1String("CONVENIO")) ||
        n.contains(QStringLiteral("CONVÊNIO")))
        return QStringLiteral("05");
    // Any other name, and an empty name, gives "99".
    return QStringLiteral("99");
}

QString XML_DadosVenda(const VendaSAT& v) {
    QString xml;
    QXmlStreamWriter w(&xml);
    // No XML declaration is written, since writeStartDocument is never called; the result starts
    // at the CFe element.
    w.writeStartElement(QStringLiteral("CFe"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("versaoDadosEnt"), QStringLiteral("0.08"));
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("CNPJ"), digitos(v.CNPJSoftwareHouse));
    w.writeTextElement(QStringLiteral("signAC"), v.AssinaturaAC);
    // The cash box number is padded to three digits, so 7 becomes "007".
    w.writeTextElement(QStringLiteral("numeroCaixa"),
                       QStringLiteral("%1").arg(v.NumeroCaixa, 3, 10, QLatin1Char('0')));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("emit"));
    w.writeTextElement(QStringLiteral("CNPJ"), digitos(v.CNPJEmitente));
    w.writeTextElement(QStringLiteral("IE"), digitos(v.IEEmitente));
    escreverSe(w, QStringLiteral("IM"), v.IMEmitente);
    w.writeTextElement(QStringLiteral("indRatISSQN"), QStringLiteral("N"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("dest"));
    const QString documento = digitos(v.DocumentoDestinatario);
    // Exactly 14 digits go as CNPJ. Any other non-empty digit string goes as CPF, and an empty one
    // writes no document.
    if (documento.size() == 14)
        w.writeTextElement(QStringLiteral("CNPJ"), documento);
    else
        escreverSe(w, QStringLiteral("CPF"), documento);
    // The buyer's name is cut to 60 characters and the description to 120.
    escreverSe(w, QStringLiteral("xNome"), v.NomeDestinatario.left(60));
    w.writeEndElement();
    // Items are numbered from 1 in list order.
    for (qsizetype n = 0; n < v.Itens.size(); ++n) {
        const ItemVendaSAT& i = v.Itens.at(n);
        w.writeStartElement(QStringLiteral("det"));
        w.writeAttribute(QStringLiteral("nItem"), QString::number(n + 1));
        w.writeStartElement(QStringLiteral("prod"));
        w.writeTextElement(QStringLiteral("cProd"), i.Codigo);
        escreverSe(w, QStringLiteral("cEAN"), i.EAN);
        w.writeTextElement(QStringLiteral("xProd"), i.Descricao.left(120));
        escreverSe(w, QStringLiteral("NCM"), digitos(i.NCM));
        w.writeTextElement(QStringLiteral("CFOP"), QString::number(i.CFOP));
        // An item without a unit is sent as "UN".
        w.writeTextElement(QStringLiteral("uCom"), i.Unidade.isEmpty() ? QStringLiteral("UN") : i.Unidade);
        w.writeTextElement(QStringLiteral("qCom"), decimal(fixo(i.Quantidade, 4), 4));
        w.writeTextElement(QStringLiteral("vUnCom"), decimal(fixo(i.ValorUnitario, 2), 2));
        w.writeTextElement(QStringLiteral("indRegra"), QStringLiteral("A"));
        // The discount is tested after rounding to two places, so "0.004" counts as zero and is
        // left out.
        if (fixo(i.Desconto, 2) != 0)
            w.writeTextElement(QStringLiteral("vDesc"), decimal(fixo(i.Desconto, 2), 2));
        w.writeEndElement();
        impostoVenda(w, i);
        w.writeEndElement();
    }
    // The total stays empty in the sale; Emitir_CFe computes the real totals from the items.
    w.writeEmptyElement(QStringLiteral("total"));
    w.writeStartElement(QStringLiteral("pgto"));
    // Payments keep the list order, and each Meio is written as given.
    for (const PagamentoSAT& p : v.Pagamentos) {
        w.writeStartElement(QStringLiteral("MP"));
        w.writeTextElement(QStringLiteral("cMP"), p.Meio);
        w.writeTextElement(QStringLiteral("vMP"), decimal(fixo(p.Valor, 2), 2));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return xml;
}

QString Emitir_CFe(const QString& xmlVenda, const EquipamentoSAT& equipamento, const QDateTime& quando,
                   int numero, CFeEmitido& cfe) {
    QDomDocument doc;
    // Each refusal returns before `cfe` is touched, except the payment check further down.
    if (!doc.setContent(xmlVenda)) return QStringLiteral("XML da venda inválido");
    const QDomElement venda = filho(doc.documentElement(), QStringLiteral("infCFe"));
    const QDomElement ide = filho(venda, QStringLiteral("ide"));
    const QString cnpj = digitos(equipamento.CNPJ);
    // The sale's issuer CNPJ must equal the digits of the device's CNPJ. XML_DadosVenda already
    // writes it digits only.
    if (texto(filho(venda, QStringLiteral("emit")), QStringLiteral("CNPJ")) != cnpj)
        return QStringLiteral("CNPJ do emitente difere do contribuinte ativado no equipamento");
    // elementsByTagName searches all descendants, not only direct children of infCFe.
    const QDomNodeList dets = venda.elementsByTagName(QStringLiteral("det"));
    if (dets.isEmpty()) return QStringLiteral("Venda sem itens");
    qint64 pago = 0;
    const QDomNodeList meios = venda.elementsByTagName(QStringLiteral("MP"));
    // Sums every payment in hundredths; missing or empty values count as 0.
    for (int i = 0; i < meios.size(); ++i) pago += fixo(texto(meios.at(i), QStringLiteral("vMP")), 2);

    // Keeps the last six digits: 1234567 becomes 234567.
    cfe.Numero = numero % 1000000;
    const QString serie = QStringLiteral("%1").arg(equipamento.Serie, 9, 10, QLatin1Char('0'));
    const QString cNF =
        QStringLiteral("%1").arg((cfe.Numero * 7919 + equipamento.Serie) % 1000000, 6, 10, QLatin1Char('0'));
    // Fields of 2 + 4 + 14 + 2 + 9 + 6 + 6 characters make the 43 digits, assuming the CNPJ has at
    // most 14 digits.
    const QString chave43 = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM")) +
                            cnpj.rightJustified(14, QLatin1Char('0')) + QStringLiteral("59") + serie +
                            QStringLiteral("%1").arg(cfe.Numero, 6, 10, QLatin1Char('0')) + cNF;
    // The check digit completes the 44-digit key.
    cfe.Chave = chave43 + QString::number(DigitoChave(chave43));
    // The QR-code signature is built from the key's last 12 characters.
    cfe.AssinaturaQRCode = QStringLiteral("QRSAT") + cfe.Chave.right(12);
    // The writer appends to cfe.XML, so any earlier content is cleared first.
    cfe.XML.clear();

    QXmlStreamWriter w(&cfe.XML);
    w.writeStartElement(QStringLiteral("CFe"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + cfe.Chave);
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    w.writeAttribute(QStringLiteral("versaoDadosEnt"), venda.attribute(QStringLiteral("versaoDadosEnt")));
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("cUF"), QStringLiteral("35"));
    w.writeTextElement(QStringLiteral("cNF"), cNF);
    w.writeTextElement(QStringLiteral("mod"), QStringLiteral("59"));
    w.writeTextElement(QStringLiteral("nserieSAT"), QString::number(equipamento.Serie));
    w.writeTextElement(QStringLiteral("nCFe"), QStringLiteral("%1").arg(cfe.Numero, 6, 10, QLatin1Char('0')));
    w.writeTextElement(QStringLiteral("dEmi"), quando.toString(QStringLiteral("yyyyMMdd")));
    w.writeTextElement(QStringLiteral("hEmi"), quando.toString(QStringLiteral("hhmmss")));
    // cDV repeats the key's last character, which is its check digit.
    w.writeTextElement(QStringLiteral("cDV"), cfe.Chave.right(1));
    w.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
    // CNPJ, signAC and numeroCaixa are copied as the sale sent them.
    w.writeTextElement(QStringLiteral("CNPJ"), texto(ide, QStringLiteral("CNPJ")));
    w.writeTextElement(QStringLiteral("signAC"), texto(ide, QStringLiteral("signAC")));
    w.writeTextElement(QStringLiteral("assinaturaQRCODE"), cfe.AssinaturaQRCode);
    w.writeTextElement(QStringLiteral("numeroCaixa"), texto(ide, QStringLiteral("numeroCaixa")));
    w.writeEndElement();
    emitente(w, equipamento);
    w.writeStartElement(QStringLiteral("dest"));
    // Copies the buyer's fields from the sale, writing only those that are present.
    for (const char* campo : {"CNPJ", "CPF", "xNome"})
        escreverSe(w, QLatin1String(campo),
                   texto(filho(venda, QStringLiteral("dest")), QLatin1String(campo)));
    w.writeEndElement();
    ItemEmitido total;
    // Items are renumbered from 1 in document order, and each amount is added into `total`.
    for (int n = 0; n < dets.size(); ++n) {
        const ItemEmitido i = itemEmitido(w, dets.at(n).toElement(), n + 1);
        total.vProd += i.vProd;
        total.vDesc += i.vDesc;
        total.vItem += i.vItem;
        total.vICMS += i.vICMS;
        total.vPIS += i.vPIS;
        total.vCOFINS += i.vCOFINS;
    }
    // This check runs after the items are already written into cfe.XML. Resetting `cfe` drops that
    // partial XML and the key, so a refused sale leaves nothing behind.
    if (pago < total.vItem) {
        cfe = CFeEmitido();
        return QStringLiteral("Pagamento de R$ %1 não cobre o total de R$ %2")
            .arg(decimal(pago, 2), decimal(total.vItem, 2));
    }
    w.writeStartElement(QStringLiteral("total"));
    w.writeStartElement(QStringLiteral("ICMSTot"));
    w.writeTextElement(QStringLiteral("vICMS"), decimal(total.vICMS, 2));
    w.writeTextElement(QStringLiteral("vProd"), decimal(total.vProd, 2));
    w.writeTextElement(QStringLiteral("vDesc"), decimal(total.vDesc, 2));
    w.writeTextElement(QStringLiteral("vPIS"), decimal(total.vPIS, 2));
    w.writeTextElement(QStringLiteral("vCOFINS"), decimal(total.vCOFINS, 2));
    w.writeTextElement(QStringLiteral("vPISST"), QStringLiteral("0.00"));
    w.writeTextElement(QStringLiteral("vCOFINSST"), QStringLiteral("0.00"));
    w.writeTextElement(QStringLiteral("vOutro"), QStringLiteral("0.00"));
    w.writeEndElement();
    // The coupon's value is the sum of item values, which are net of discounts.
    w.writeTextElement(QStringLiteral("vCFe"), decimal(total.vItem, 2));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("pgto"));
    // Payments are restated with their values normalised to two decimals.
    for (int i = 0; i < meios.size(); ++i) {
        w.writeStartElement(QStringLiteral("MP"));
        w.writeTextElement(QStringLiteral("cMP"), texto(meios.at(i), QStringLiteral("cMP")));
        w.writeTextElement(QStringLiteral("vMP"),
                           decimal(fixo(texto(meios.at(i), QStringLiteral("vMP")), 2), 2));
        w.writeEndElement();
    }
    // Change is the amount paid less the total: 2000 against 1850 gives "1.50".
    w.writeTextElement(QStringLiteral("vTroco"), decimal(pago - total.vItem, 2));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // An empty result means issued; `cfe` then holds the key, number, QR signature and XML.
    return QString();
}

QString Resposta(int sessao, int operacao, const QString& dados, CenarioSAT cenario, const QString& emitido) {
    // A bar inside a message would shift the items that follow it.
    const auto itens = [sessao](int codigo, const QString& mensagem, int codigoSefaz = 0,
                                const QString& mensagemSefaz = QString()) {
        // Replaces every bar in a message with a slash.
        const auto sem = [](QString t) { return t.replace(QLatin1Char('|'), QLatin1Char('/')); };
        // Every reply has six fields with "0" as the third; the SEFAZ code is 0 and its message
        // empty unless given. For session 7 and code 8000 the reply is "7|8000|0|SAT em
        // operação|0|".
        return QStringList{QString::number(sessao), QString::number(codigo),      QStringLiteral("0"),
                           sem(mensagem),           QString::number(codigoSefaz), sem(mensagemSefaz)}
            .join(QLatin1Char('|'));
    };
    switch (operacao) {
        case 4:
            // Operation 4 answers 8000 unless the scenario is CodigoErrado.
            if (cenario == CenarioSAT::CodigoErrado)
                return itens(8098, QStringLiteral("SAT bloqueado pelo contribuinte"));
            return itens(8000, QStringLiteral("SAT em operação"));
        case 5:
            // A refusal is tested first, so it wins even when `emitido` is empty.
            if (cenario == CenarioSAT::VendaRecusada)
                return itens(9099, QStringLiteral("Venda recusada: ") + dados);
            // A non-empty `emitido` carries the reason Emitir_CFe or emitir gave, and it becomes
            // the message.
            if (!emitido.isEmpty()) return itens(kCodigoNaoEmitido, emitido);
            if (cenario == CenarioSAT::SEFAZ)
                return itens(kCodigoEmitido, QStringLiteral("Emitido com sucesso: ") + dados, 1,
                             QStringLiteral("SEFAZ em manutenção programada"));
            return itens(kCodigoEmitido, QStringLiteral("Emitido com sucesso: ") + dados);
        default:
            // Any other operation gets code 1999 with its number in the message.
            return itens(1999, QStringLiteral("Operação desconhecida: ") + QString::number(operacao));
    }
}

}  // namespace mrqservices
