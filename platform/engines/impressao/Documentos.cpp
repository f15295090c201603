/*
 * Lays out the NFC-e DANFE and the S@T coupon extracts on a Recibo from the stored XML, using Qt's
 * DOM. Each public entry parses the XML, stops with a reason in erro when the expected infNFe or
 * infCFe element is missing, then writes the receipt from top to bottom through the helpers and
 * ends with a cut. Fields are read with valor, which yields an empty string when any step of its
 * path is missing, so absent fields print as empty text or, through moeda, as 0,00. Many values
 * can come either from the Dados structs or from the XML, and which one wins differs by field: the
 * stored key and QR code win on the DANFE, while the XML's protocol wins over the stored one. The
 * cancellation extract opens two documents and prints a seal for each, and both seals carry the
 * sale's total and consumer document.
 */
#include "platform/engines/impressao/Documentos.h"

#include <QDateTime>
#include <QDomDocument>
#include <QLocale>

namespace quorimp {

namespace {

// Returns the first descendant element named nome in document order, at any depth below raiz and
// not only among direct children, or a null element when raiz is null or nothing matches.
QDomElement elemento(const QDomNode& raiz, const QString& nome) {
    if (raiz.isNull()) return {};
    const QDomNodeList l = raiz.toElement().elementsByTagName(nome);
    return l.isEmpty() ? QDomElement() : l.at(0).toElement();
}

// "a/b/c" below the node, each step the first descendant of that name.
QString valor(const QDomNode& raiz, const QString& caminho) {
    QDomElement e = raiz.toElement();
    for (const QString& passo : caminho.split(QLatin1Char('/'))) {
        e = elemento(e, passo);
        // A missing step ends the search with an empty string rather than a null, so callers only
        // need isEmpty; the found element's text includes the text of its descendants and is
        // trimmed.
        if (e.isNull()) return QString();
    }
    return e.text().trimmed();
}

// 1234.5 as "1.234,50".
QString moeda(const QString& v, int casas = 2) {
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(v.toDouble(), 'f', casas);
}

// Quantities always get three decimals: "2" prints as 2,000 and "1234.5" as 1.234,500.
QString quantidade(const QString& v) {
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(v.toDouble(), 'f', 3);
}

// Masks by length only: 14 characters as a CNPJ (11222333000144 becomes 11.222.333/0001-44), 11 as
// a CPF (11122233344 becomes 111.222.333-44); any other length, including empty, comes back
// unchanged.
QString mascaraDocumento(const QString& d) {
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

// Groups of four characters joined by single spaces; a length that is not a multiple of four
// leaves a shorter last group, and an empty key gives an empty string.
QString chaveEmGrupos(const QString& chave) {
    QStringList grupos;
    for (int i = 0; i < chave.size(); i += 4) grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

// The eleven groups of a key do not fit one line of the paper: six above, five below, each centred,
// rather than a line broken wherever the paper ends.
void chaveCentrada(const QString& chave, Recibo& r) {
    const QString grupos = chaveEmGrupos(chave);
    if (grupos.size() <= kColunas) {
        r.centro(grupos);
    } else {
        // A 44-digit key makes 11 groups and 54 characters: left(29) holds the first six groups
        // (24 digits and 5 spaces), and mid(30) skips the space at index 29 and keeps the last
        // five groups.
        r.centro(grupos.left(29));
        r.centro(grupos.mid(30));
    }
}

QString formaPagamento(const QString& codigo) {
    static const QHash<QString, QString> formas = {
        {QStringLiteral("01"), QStringLiteral("Dinheiro")},
        {QStringLiteral("02"), QStringLiteral("Cheque")},
        {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")},
        {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
        {QStringLiteral("05"), QStringLiteral("Crédito Loja")},
        {QStringLiteral("10"), QStringLiteral("Vale Alimentação")},
        {QStringLiteral("11"), QStringLiteral("Vale Refeição")},
        {QStringLiteral("12"), QStringLiteral("Vale Presente")},
        {QStringLiteral("13"), QStringLiteral("Vale Combustível")},
        {QStringLiteral("15"), QStringLiteral("Boleto Bancário")},
        {QStringLiteral("16"), QStringLiteral("Depósito Bancário")},
        {QStringLiteral("17"), QStringLiteral("Pagamento Instantâneo (PIX)")},
        {QStringLiteral("18"), QStringLiteral("Transferência bancária")},
        {QStringLiteral("19"), QStringLiteral("Programa de fidelidade")},
        {QStringLiteral("90"), QStringLiteral("Sem pagamento")},
    };
    // Any unknown code, including an empty tPag or cMP, prints as "Outros".
    return formas.value(codigo, QStringLiteral("Outros"));
}

// Builds one line: the street, then ", number", ", district" and ", city" for each non-empty part,
// then " - UF"; a null ender, such as a missing enderEmit, gives an empty line.
QString endereco(const QDomElement& ender) {
    QString linha = valor(ender, QStringLiteral("xLgr"));
    const QString nro = valor(ender, QStringLiteral("nro"));
    if (!nro.isEmpty()) linha += QStringLiteral(", ") + nro;
    for (const char* campo : {"xBairro", "xMun"}) {
        const QString v = valor(ender, QString::fromLatin1(campo));
        if (!v.isEmpty()) linha += QStringLiteral(", ") + v;
    }
    const QString uf = valor(ender, QStringLiteral("UF"));
    if (!uf.isEmpty()) linha += QStringLiteral(" - ") + uf;
    return linha;
}

bool abrir(const QString& xml, QDomDocument& doc, QString& erro) {
    QString mensagem;
    // On a parse failure erro gets the parser's message after a fixed prefix and false is
    // returned, so every caller stops before printing anything.
    if (!doc.setContent(xml, &mensagem)) {
        erro = QStringLiteral("XML do documento inválido: ") + mensagem;
        return false;
    }
    return true;
}

// "2024-03-15T10:20:30-03:00" as "15/03/2024 10:20:30".
QString dataHoraTexto(const QString& iso) {
    // left(19) drops the UTC offset, so the issuer's local clock time is shown as written; an
    // empty or unparsable value is printed as received.
    const QDateTime d = QDateTime::fromString(iso.left(19), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : iso;
}

void itensNFCe(const QDomElement& infNFe, Recibo& r) {
    // The heading is laid out as each item is: code and description, then quantity and prices.
    r.texto(QStringLiteral("Código Descrição"), Alinhamento::Esquerda, true);
    r.colunas(QStringLiteral("    Qtde UN x Vl Unit"), QStringLiteral("Vl Total"), true);
    // Each det gives two lines: code and description, then an indented quantity, unit and unit
    // price on the left with the item total aligned to the right, matching the heading's two
    // lines.
    const QDomNodeList itens = infNFe.elementsByTagName(QStringLiteral("det"));
    for (int i = 0; i < itens.size(); ++i) {
        const QDomElement prod = elemento(itens.at(i), QStringLiteral("prod"));
        r.texto(valor(prod, QStringLiteral("cProd")) + QLatin1Char(' ') +
                valor(prod, QStringLiteral("xProd")));
        r.colunas(QStringLiteral("    ") + quantidade(valor(prod, QStringLiteral("qCom"))) +
                      QLatin1Char(' ') + valor(prod, QStringLiteral("uCom")) + QStringLiteral(" x ") +
                      moeda(valor(prod, QStringLiteral("vUnCom"))),
                  moeda(valor(prod, QStringLiteral("vProd"))));
    }
}

void totaisNFCe(const QDomElement& infNFe, Recibo& r) {
    const QDomElement tot = elemento(infNFe, QStringLiteral("ICMSTot"));
    // The item count is the number of det elements, not a sum of quantities.
    r.colunas(QStringLiteral("Qtde. total de itens"),
              QString::number(infNFe.elementsByTagName(QStringLiteral("det")).size()));
    r.colunas(QStringLiteral("Valor total R$"), moeda(valor(tot, QStringLiteral("vProd"))));
    const QString desconto = valor(tot, QStringLiteral("vDesc"));
    if (desconto.toDouble() > 0) r.colunas(QStringLiteral("Desconto R$"), moeda(desconto));
    // Freight, insurance and other charges each get their own Acréscimos line and only when
    // positive, so up to three such lines can appear.
    for (const char* c : {"vFrete", "vSeg", "vOutro"}) {
        const QString v = valor(tot, QString::fromLatin1(c));
        if (v.toDouble() > 0) r.colunas(QStringLiteral("Acréscimos R$"), moeda(v));
    }
    r.colunas(QStringLiteral("Valor a Pagar R$"), moeda(valor(tot, QStringLiteral("vNF"))), true);
    r.colunas(QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR PAGO R$"));
    QDomNodeList pagamentos = infNFe.elementsByTagName(QStringLiteral("detPag"));
    // Layout 3.10: one pag per payment, no detPag.
    if (pagamentos.isEmpty()) pagamentos = infNFe.elementsByTagName(QStringLiteral("pag"));
    for (int i = 0; i < pagamentos.size(); ++i)
        r.colunas(formaPagamento(valor(pagamentos.at(i), QStringLiteral("tPag"))),
                  moeda(valor(pagamentos.at(i), QStringLiteral("vPag"))));
    // Change always prints, as 0,00 when vTroco is absent; the path takes the first pag element
    // and then the first vTroco inside it.
    r.colunas(QStringLiteral("Troco R$"), moeda(valor(infNFe, QStringLiteral("pag/vTroco"))));
}

void consumidorNFCe(const QDomElement& infNFe, Recibo& r) {
    const QDomElement dest = elemento(infNFe, QStringLiteral("dest"));
    QString documento;
    // Only the first identifier present is shown, tried in the order CPF, CNPJ, foreign id; name
    // and address follow only when one of them exists.
    if (const QString cpf = valor(dest, QStringLiteral("CPF")); !cpf.isEmpty())
        documento = QStringLiteral("CPF: ") + mascaraDocumento(cpf);
    else if (const QString cnpj = valor(dest, QStringLiteral("CNPJ")); !cnpj.isEmpty())
        documento = QStringLiteral("CNPJ: ") + mascaraDocumento(cnpj);
    else if (const QString est = valor(dest, QStringLiteral("idEstrangeiro")); !est.isEmpty())
        documento = QStringLiteral("Id. Estrangeiro: ") + est;
    if (documento.isEmpty()) {
        r.centro(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), true);
        return;
    }
    r.centro(QStringLiteral("CONSUMIDOR - ") + documento, true);
    const QString nome = valor(dest, QStringLiteral("xNome"));
    if (!nome.isEmpty()) r.centro(nome);
    const QDomElement ender = elemento(dest, QStringLiteral("enderDest"));
    if (!ender.isNull()) r.centro(endereco(ender));
}

// The CFe (or CFeCanc) document and its infCFe.
bool abrirCFe(const QString& xml, QDomDocument& doc, QDomElement& infCFe, QString& erro) {
    if (!abrir(xml, doc, erro)) return false;
    // The stored text may be the infCFe element itself or a CFe document that contains it; erro is
    // set only when neither holds one.
    infCFe = doc.documentElement().tagName() == QLatin1String("infCFe")
                 ? doc.documentElement()
                 : elemento(doc.documentElement(), QStringLiteral("infCFe"));
    if (infCFe.isNull()) erro = QStringLiteral("O XML armazenado não é de um CF-e-SAT");
    return !infCFe.isNull();
}

// A coupon's own key; the stored one (which may have lost its last digits to the "CFe" prefix in a
// 44-character column) only when the XML has none.
QString chaveCFe(const QDomElement& infCFe, const QString& armazenada) {
    // mid(3) drops the first three characters of the Id attribute, which carry the prefix; an
    // absent Id gives an empty key and falls through to the stored one.
    const QString chave = infCFe.attribute(QStringLiteral("Id")).mid(3);
    if (!chave.isEmpty()) return chave;
    return armazenada.startsWith(QLatin1String("CFe")) ? armazenada.mid(3) : armazenada;
}

void cabecalhoCFe(const QDomElement& infCFe, Recibo& r) {
    const QDomElement emitente = elemento(infCFe, QStringLiteral("emit"));
    const QString fantasia = valor(emitente, QStringLiteral("xFant"));
    // With a trade name, it takes the bold line and the legal name follows below; without one, the
    // legal name takes the bold line.
    r.centro(fantasia.isEmpty() ? valor(emitente, QStringLiteral("xNome")) : fantasia, true);
    if (!fantasia.isEmpty()) r.centro(valor(emitente, QStringLiteral("xNome")));
    r.centro(endereco(elemento(emitente, QStringLiteral("enderEmit"))));
    r.centro(QStringLiteral("CNPJ ") + mascaraDocumento(valor(emitente, QStringLiteral("CNPJ"))) +
             QStringLiteral(" IE ") + valor(emitente, QStringLiteral("IE")));
    r.separador();
}

void tituloExtrato(int numero, bool cancelamento, bool homologacao, Recibo& r) {
    // The number is zero-padded to six digits, so 42 prints as "Extrato No. 000042".
    r.centro(QStringLiteral("Extrato No. %1").arg(numero, 6, 10, QLatin1Char('0')), true);
    r.centro(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT"), true);
    if (cancelamento) r.centro(QStringLiteral("CANCELAMENTO"), true);
    if (homologacao) {
        r.centro(QStringLiteral("= T E S T E ="), true);
        // Test coupons get three full-width lines of '>' below the banner.
        for (int i = 0; i < 3; ++i) r.texto(QString(kColunas, QLatin1Char('>')));
    }
    r.separador();
}

QString documentoConsumidor(const DadosCFe& d, const QDomElement& infCFe) {
    // The document stored with the coupon wins; otherwise the XML's dest CPF, then its CNPJ; an
    // anonymous sale gives an empty string, which the mask leaves empty.
    if (!d.cpfCnpjConsumidor.isEmpty()) return d.cpfCnpjConsumidor;
    const QString cpf = valor(infCFe, QStringLiteral("dest/CPF"));
    return cpf.isEmpty() ? valor(infCFe, QStringLiteral("dest/CNPJ")) : cpf;
}

void itensCFe(const QDomElement& infCFe, Recibo& r) {
    r.texto(QStringLiteral("#  COD  DESC  QTD  UN  VL UN R$  VL ITEM R$"), Alinhamento::Esquerda, true);
    const QDomNodeList itens = infCFe.elementsByTagName(QStringLiteral("det"));
    for (int i = 0; i < itens.size(); ++i) {
        const QDomElement prod = elemento(itens.at(i), QStringLiteral("prod"));
        // The item's position is zero-padded to three digits, so the first det prints as 001; the
        // first arg call fills %1, then the second fills %2 and %3.
        r.texto(QStringLiteral("%1 %2 %3")
                    .arg(i + 1, 3, 10, QLatin1Char('0'))
                    .arg(valor(prod, QStringLiteral("cProd")), valor(prod, QStringLiteral("xProd"))));
        r.colunas(QStringLiteral("    ") + quantidade(valor(prod, QStringLiteral("qCom"))) +
                      QLatin1Char(' ') + valor(prod, QStringLiteral("uCom")) + QStringLiteral(" X ") +
                      moeda(valor(prod, QStringLiteral("vUnCom"))),
                  moeda(valor(prod, QStringLiteral("vProd"))));
    }
    const QString desconto = valor(infCFe, QStringLiteral("ICMSTot/vDesc"));
    if (desconto.toDouble() > 0) r.colunas(QStringLiteral("Desconto R$"), moeda(desconto));
    r.colunas(QStringLiteral("TOTAL R$"), moeda(valor(infCFe, QStringLiteral("total/vCFe"))), true);
    // Every MP element prints one payment line with its code translated by formaPagamento.
    const QDomNodeList meios = infCFe.elementsByTagName(QStringLiteral("MP"));
    for (int i = 0; i < meios.size(); ++i)
        r.colunas(formaPagamento(valor(meios.at(i), QStringLiteral("cMP"))),
                  moeda(valor(meios.at(i), QStringLiteral("vMP"))));
    r.colunas(QStringLiteral("Troco R$"), moeda(valor(infCFe, QStringLiteral("pgto/vTroco"))));
    const QString infCpl = valor(infCFe, QStringLiteral("infAdic/infCpl"));
    if (!infCpl.isEmpty()) {
        r.separador();
        r.texto(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), Alinhamento::Esquerda, true);
        r.texto(infCpl);
    }
    // The approximate-tax line prints only when the total is positive.
    const QString tributos = valor(infCFe, QStringLiteral("total/vCFeLei12741"));
    if (tributos.toDouble() > 0)
        r.texto(QStringLiteral("Valor aproximado dos tributos deste cupom R$ ") + moeda(tributos) +
                QStringLiteral(" (Lei Federal 12.741/2012)"));
    r.separador();
}

// The device, the emission, the key and the QR code of one coupon (a sale or its cancellation).
void seloSAT(const DadosCFe& d, const QDomElement& infCFe, const QString& chave, const QString& total,
             const QString& documento, const QString& assinatura, Recibo& r) {
    // The device number stored with the coupon wins when positive; otherwise the XML's nserieSAT
    // is printed.
    const QString idSat =
        d.idSat > 0 ? QString::number(d.idSat) : valor(infCFe, QStringLiteral("ide/nserieSAT"));
    r.centro(QStringLiteral("SAT No. ") + idSat, true);
    const QString emissao =
        valor(infCFe, QStringLiteral("ide/dEmi")) + valor(infCFe, QStringLiteral("ide/hEmi"));
    const QDateTime quando = QDateTime::fromString(emissao, QStringLiteral("yyyyMMddhhmmss"));
    r.centro(quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss")) : emissao);
    chaveCentrada(chave, r);
    // A signature passed in wins; an empty one falls back to the XML's assinaturaQRCODE.
    r.qrcode(
        QRCodeCFe(chave, emissao, total, documento,
                  assinatura.isEmpty() ? valor(infCFe, QStringLiteral("ide/assinaturaQRCODE")) : assinatura));
}

}  // namespace

bool DanfeNFCe(const DadosNFCe& d, Recibo& r, QString& erro) {
    QDomDocument doc;
    if (!abrir(d.xml, doc, erro)) return false;
    // Returns true in every case once the XML parses and holds infNFe; missing fields only print
    // as empty lines.
    const QDomElement infNFe = elemento(doc.documentElement(), QStringLiteral("infNFe"));
    if (infNFe.isNull()) {
        erro = QStringLiteral("O XML armazenado não é de uma NFC-e");
        return false;
    }
    QString chave = d.chave;
    // The stored key wins; otherwise the Id attribute without its first three characters.
    if (chave.isEmpty()) chave = infNFe.attribute(QStringLiteral("Id")).mid(3);
    const bool homologacao = valor(infNFe, QStringLiteral("ide/tpAmb")) == QLatin1String("2");
    const bool contingencia = valor(infNFe, QStringLiteral("ide/tpEmis")) == QLatin1String("9");
    const QDomElement emitente = elemento(infNFe, QStringLiteral("emit"));

    // Issuer.
    r.centro(valor(emitente, QStringLiteral("xNome")), true);
    r.centro(QStringLiteral("CNPJ: ") + mascaraDocumento(valor(emitente, QStringLiteral("CNPJ"))) +
             QStringLiteral(" IE: ") + valor(emitente, QStringLiteral("IE")));
    r.centro(endereco(elemento(emitente, QStringLiteral("enderEmit"))));
    r.centro(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), true);
    // The homologation notice prints twice, once under the header and once next to the
    // identification.
    if (homologacao) r.centro(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), true);
    r.separador();
    itensNFCe(infNFe, r);
    r.separador();
    totaisNFCe(infNFe, r);
    r.separador();

    // Key and where to query it.
    r.centro(QStringLiteral("Consulte pela Chave de Acesso em"), true);
    // urlChave is searched from the document root, so it is found wherever it sits; the callback
    // is asked only when the XML has none and a callback was supplied, with environment 1 for
    // homologation and 0 otherwise.
    QString url = valor(doc.documentElement(), QStringLiteral("urlChave"));
    if (url.isEmpty() && d.urlConsulta)
        url = d.urlConsulta(valor(emitente, QStringLiteral("enderEmit/UF")), homologacao ? 1 : 0,
                            infNFe.attribute(QStringLiteral("versao")));
    if (!url.isEmpty()) r.centro(url);
    chaveCentrada(chave, r);
    r.separador();
    consumidorNFCe(infNFe, r);
    // Next comes the identification line: the number is padded to nine digits and the series to
    // three, so nNF 123 and serie 1 print as 000000123 and 001.
    r.separador();

    // Identification and authorisation.
    r.centro(QStringLiteral("NFC-e nº %1 Série %2 %3")
                 .arg(valor(infNFe, QStringLiteral("ide/nNF")).rightJustified(9, QLatin1Char('0')),
                      valor(infNFe, QStringLiteral("ide/serie")).rightJustified(3, QLatin1Char('0')),
                      dataHoraTexto(valor(infNFe, QStringLiteral("ide/dhEmi")))),
             true);
    if (homologacao) r.centro(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), true);
    if (contingencia) {
        r.centro(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), true);
        r.centro(QStringLiteral("Pendente de autorização"));
    }
    QString protocolo = valor(doc.documentElement(), QStringLiteral("infProt/nProt"));
    QString dataAutorizacao = dataHoraTexto(valor(doc.documentElement(), QStringLiteral("infProt/dhRecbto")));
    // The XML's protocol, present when the stored text carries infProt, wins; only when it is
    // absent are both the protocol and its date taken from the stored values, so the two never
    // come from different sources.
    if (protocolo.isEmpty()) {
        protocolo = d.protocolo;
        dataAutorizacao = d.dataAutorizacao;
    }
    if (!protocolo.isEmpty()) {
        r.centro(QStringLiteral("Protocolo de Autorização: ") + protocolo);
        r.centro(QStringLiteral("Data de Autorização: ") + dataAutorizacao);
    }
    // The stored QR code text wins, else the XML's qrCode; when both are empty no QR code prints.
    const QString qr = d.qrcode.isEmpty() ? valor(doc.documentElement(), QStringLiteral("qrCode")) : d.qrcode;
    if (!qr.isEmpty()) r.qrcode(qr);
    const QString tributos = valor(infNFe, QStringLiteral("ICMSTot/vTotTrib"));
    if (tributos.toDouble() > 0)
        r.centro(QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") +
                 moeda(tributos));
    const QString infCpl = valor(infNFe, QStringLiteral("infAdic/infCpl"));
    if (!infCpl.isEmpty()) r.texto(infCpl);
    r.corte();
    return true;
}

QString QRCodeCFe(const QString& chave, const QString& dataHora, const QString& total,
                  const QString& documento, const QString& assinatura) {
    // The fields are joined with '|' and nothing is escaped; an empty field stays as an empty
    // slot, so an anonymous consumer gives two bars side by side.
    return QStringList{chave, dataHora, total, documento, assinatura}.join(QLatin1Char('|'));
}

bool ExtratoCFe(const DadosCFe& d, Recibo& r, QString& erro) {
    QDomDocument doc;
    QDomElement infCFe;
    if (!abrirCFe(d.xml, doc, infCFe, erro)) return false;
    const QString documento = documentoConsumidor(d, infCFe);
    cabecalhoCFe(infCFe, r);
    // The number stored with the coupon wins when positive, else nCFe; a non-numeric or missing
    // nCFe becomes 0 and prints as 000000.
    tituloExtrato(d.numero > 0 ? d.numero : valor(infCFe, QStringLiteral("ide/nCFe")).toInt(), false,
                  d.homologacao, r);
    r.texto(QStringLiteral("CPF/CNPJ do Consumidor: ") + mascaraDocumento(documento));
    const QString nome =
        d.nomeConsumidor.isEmpty() ? valor(infCFe, QStringLiteral("dest/xNome")) : d.nomeConsumidor;
    if (!nome.isEmpty()) r.texto(QStringLiteral("Razão Social/Nome: ") + nome);
    r.separador();
    itensCFe(infCFe, r);
    seloSAT(d, infCFe, chaveCFe(infCFe, d.chave), valor(infCFe, QStringLiteral("total/vCFe")), documento,
            d.assinaturaQRCode, r);
    if (d.reimpressao) r.centro(QStringLiteral("REIMPRESSÃO"), true);
    r.corte();
    return true;
}

bool ExtratoCancelamentoCFe(const DadosCFe& d, Recibo& r, QString& erro) {
    QDomDocument venda, cancelamento;
    QDomElement infVenda, infCancelamento;
    // Both documents must parse; the reason of the first failure is left in erro and nothing has
    // been printed yet.
    if (!abrirCFe(d.xml, venda, infVenda, erro) ||
        !abrirCFe(d.xmlCancelamento, cancelamento, infCancelamento, erro))
        return false;
    const QString documento = documentoConsumidor(d, infVenda);
    // The sale's total and consumer document are used for both seals, so the cancellation's QR
    // code repeats the sale's values.
    const QString total = valor(infVenda, QStringLiteral("total/vCFe"));
    cabecalhoCFe(infVenda, r);
    // The title carries the cancellation coupon's number, taken from the stored row when positive,
    // else from the cancellation XML's nCFe.
    tituloExtrato(d.numeroCancelamento > 0 ? d.numeroCancelamento
                                           : valor(infCancelamento, QStringLiteral("ide/nCFe")).toInt(),
                  true, d.homologacao, r);
    r.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), Alinhamento::Esquerda, true);
    r.texto(QStringLiteral("CPF/CNPJ do Consumidor: ") + mascaraDocumento(documento));
    r.colunas(QStringLiteral("TOTAL R$"), moeda(total), true);
    seloSAT(d, infVenda, chaveCFe(infVenda, d.chave), total, documento, d.assinaturaQRCode, r);
    r.separador();
    r.texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), Alinhamento::Esquerda, true);
    // The cancellation seal reads its emission and fallback signature from the cancellation XML
    // and uses its own key and signature, while a positive idSat from the row applies to both
    // seals.
    seloSAT(d, infCancelamento, chaveCFe(infCancelamento, d.chaveCancelamento), total, documento,
            d.assinaturaCancelamento, r);
    if (d.reimpressao) r.centro(QStringLiteral("REIMPRESSÃO"), true);
    r.corte();
    return true;
}

}  // namespace quorimp
