#include "platform/services/sat/ServicoSAT.h"

#include <QXmlStreamWriter>

namespace mrqservices {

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

int DigitoChave(const QString& chave43) {
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

CFeEmitido Emitir_CFe(int filial, int nota, int tipo, const QString& serie, const QString& valor,
                      const QString& data) {
    CFeEmitido cfe;
    cfe.Numero = nota % 1000000;
    // State 35, year and month, the test CNPJ, model 59, the device's serial, the number, a code.
    const QString aamm = data.mid(8, 2) + data.mid(3, 2);
    const QString chave43 = QStringLiteral("35") + aamm.rightJustified(4, QLatin1Char('0')) +
                            QStringLiteral("11222333000181") + QStringLiteral("59") +
                            QStringLiteral("%1").arg(900000000 + filial, 9, 10, QLatin1Char('0')) +
                            QStringLiteral("%1").arg(cfe.Numero, 6, 10, QLatin1Char('0')) +
                            QStringLiteral("%1").arg((nota * 7919 + tipo) % 1000000, 6, 10, QLatin1Char('0'));
    cfe.Chave = chave43 + QString::number(DigitoChave(chave43));
    cfe.AssinaturaQRCode = QStringLiteral("QRSAT") + cfe.Chave.right(12);
    QXmlStreamWriter w(&cfe.XML);
    w.writeStartElement(QStringLiteral("CFe"));
    w.writeStartElement(QStringLiteral("infCFe"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("CFe") + cfe.Chave);
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    w.writeStartElement(QStringLiteral("ide"));
    w.writeTextElement(QStringLiteral("cUF"), QStringLiteral("35"));
    w.writeTextElement(QStringLiteral("mod"), QStringLiteral("59"));
    w.writeTextElement(QStringLiteral("nserieSAT"), QString::number(900000000 + filial));
    w.writeTextElement(QStringLiteral("nCFe"), QString::number(cfe.Numero));
    w.writeTextElement(QStringLiteral("dEmi"), data.mid(6, 4) + data.mid(3, 2) + data.left(2));
    w.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
    w.writeTextElement(QStringLiteral("assinaturaQRCODE"), cfe.AssinaturaQRCode);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("emit"));
    w.writeTextElement(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("total"));
    w.writeTextElement(QStringLiteral("vCFe"), valor);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("infAdic"));
    w.writeTextElement(QStringLiteral("obsFisco"), QStringLiteral("Nota %1 série %2").arg(nota).arg(serie));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return cfe;
}

QString Resposta(int sessao, int operacao, const QString& dados, CenarioSAT cenario, const QString& emitido) {
    // A bar inside a message would shift the items that follow it.
    const auto itens = [sessao](int codigo, const QString& mensagem, int codigoSefaz = 0,
                                const QString& mensagemSefaz = QString()) {
        const auto sem = [](QString t) { return t.replace(QLatin1Char('|'), QLatin1Char('/')); };
        return QStringList{QString::number(sessao), QString::number(codigo),      QStringLiteral("0"),
                           sem(mensagem),           QString::number(codigoSefaz), sem(mensagemSefaz)}
            .join(QLatin1Char('|'));
    };
    switch (operacao) {
        case 4:
            if (cenario == CenarioSAT::CodigoErrado)
                return itens(8098, QStringLiteral("SAT bloqueado pelo contribuinte"));
            return itens(8000, QStringLiteral("SAT em operação"));
        case 5:
            if (cenario == CenarioSAT::VendaRecusada)
                return itens(9099, QStringLiteral("Venda recusada: ") + dados);
            if (!emitido.isEmpty()) return itens(9098, emitido);
            if (cenario == CenarioSAT::SEFAZ)
                return itens(9000, QStringLiteral("Emitido com sucesso: ") + dados, 1,
                             QStringLiteral("SEFAZ em manutenção programada"));
            return itens(9000, QStringLiteral("Emitido com sucesso: ") + dados);
        default:
            return itens(1999, QStringLiteral("Operação desconhecida: ") + QString::number(operacao));
    }
}

}  // namespace mrqservices
