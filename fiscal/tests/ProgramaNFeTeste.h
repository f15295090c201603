#pragma once
// The program folder of an NF-e test program, made once: the engine libraries copied in, a test CA,
// the SEFAZ stand-in's certificate for localhost, the branch's A1 (CNPJ 11222333000181) made with
// OpenSSL under the given password, the SEFAZ stand-in on loopback and the engine's file of SEFAZ
// addresses; and the branch's configuration with that A1 (homologation, layout 4.00).

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>
#include <memory>
#include <string>

#include "fiscal/FonteConfigNFe.h"
#include "fiscal/NFeRegistros.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/services/sefaz/CertificadosTeste.h"
#include "platform/services/sefaz/ServidorSefaz.h"
#include "testing/TestEnvironment.h"

namespace programanfe {

inline constexpr const char* kCnpjEmitente = "11222333000181";

inline QString NoPrograma(const QString& nome) {
    return QDir(mrqtest::programFolder()).filePath(nome);
}

// A file's text as UTF-8; "" when it cannot be read.
inline QString LerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A program run on a file: its exit code and what it said.
inline std::pair<int, QString> Rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return {-1, "did not finish"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The NF-e file is valid under the official schema and signed with a certificate of the test CA.
inline void ConferirEsquemaEAssinatura(const QString& arquivo) {
    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const auto [lint, saidaLint] = Rodar("xmllint", {"--noout", "--schema", esquema, arquivo});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
    const auto [sec, saidaSec] = Rodar(
        "xmlsec1", {"--verify", "--trusted-pem", NoPrograma("ac.pem"), "--id-attr:Id", "infNFe", arquivo});
    EXPECT_EQ(sec, 0) << saidaSec.toStdString();
}

// What SEFAZ checks of a note's totals, read from its XML: each ICMSTot field against the sum of
// the items' written values, and vNF against the sum of its parts (products less discount and the
// ICMS relief of the items marked indDeduzDeson 1, plus ST, FCP-ST, freight, insurance, other
// expenses, import tax, IPI, returned IPI and services). Every difference found, as "field: total
// X, items Y"; none for a note SEFAZ accepts.
inline QStringList DiferencasTotais(const QString& xml) {
    // ICMSTot field -> the item group it adds up (an ancestor of the element) and the element.
    struct Campo {
        const char* total;
        const char* grupo;
        const char* item;
    };
    static const Campo campos[] = {{"vBC", "ICMS", "vBC"},
                                   {"vICMS", "ICMS", "vICMS"},
                                   {"vICMSDeson", "ICMS", "vICMSDeson"},
                                   {"vFCP", "ICMS", "vFCP"},
                                   {"vBCST", "ICMS", "vBCST"},
                                   {"vST", "ICMS", "vICMSST"},
                                   {"vFCPST", "ICMS", "vFCPST"},
                                   {"vFCPSTRet", "ICMS", "vFCPSTRet"},
                                   {"vProd", "prod", "vProd"},
                                   {"vFrete", "prod", "vFrete"},
                                   {"vSeg", "prod", "vSeg"},
                                   {"vDesc", "prod", "vDesc"},
                                   {"vOutro", "prod", "vOutro"},
                                   {"vII", "II", "vII"},
                                   {"vIPI", "IPI", "vIPI"},
                                   {"vIPIDevol", "impostoDevol", "vIPIDevol"},
                                   {"vPIS", "PIS", "vPIS"},
                                   {"vCOFINS", "COFINS", "vCOFINS"}};
    const auto centavos = [](const QString& v) { return qRound64(v.toDouble() * 100); };
    QMap<QString, qint64> itens, totais;
    qint64 desoneracaoDoItem = 0, deduzida = 0;
    QStringList pilha;
    QString texto;
    bool folha = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            pilha << r.name().toString();
            texto.clear();
            folha = true;
        } else if (r.isCharacters()) {
            texto += r.text();
        } else if (r.isEndElement()) {
            const QString nome = pilha.takeLast();
            if (!folha) continue;
            folha = false;
            if (pilha.contains("ICMSTot") || pilha.contains("ISSQNtot"))
                totais[(pilha.contains("ISSQNtot") ? "ISSQNtot/" : "") + nome] = centavos(texto);
            else if (pilha.contains("det")) {
                for (const Campo& c : campos)
                    if (nome == c.item && pilha.contains(c.grupo)) itens[c.total] += centavos(texto);
                if (nome == "vICMSDeson") desoneracaoDoItem = centavos(texto);
                if (nome == "indDeduzDeson" && texto == "1") deduzida += desoneracaoDoItem;
            }
        }
    }
    QStringList r2;
    for (const Campo& c : campos)
        if (totais.value(c.total) != itens.value(c.total))
            r2 << QString("%1: total %2, items %3")
                      .arg(c.total)
                      .arg(totais.value(c.total))
                      .arg(itens.value(c.total));
    const qint64 vNF = totais.value("vProd") - totais.value("vDesc") - deduzida + totais.value("vST") +
                       totais.value("vFCPST") + totais.value("vFrete") + totais.value("vSeg") +
                       totais.value("vOutro") + totais.value("vII") + totais.value("vIPI") +
                       totais.value("vIPIDevol") + totais.value("ISSQNtot/vServ");
    if (totais.value("vNF") != vNF) r2 << QString("vNF: %1, its parts %2").arg(totais.value("vNF")).arg(vNF);
    return r2;
}

// The branch's configuration as the branch configuration would give it; keeps the certificate the
// driver stores.
class ConfigFilial : public TFonteConfigNFe {
public:
    explicit ConfigFilial(const TReg_PARNFE& r) : reg(r) {}
    bool HasConfig(const QString& filial) override { return filial == reg.Filial; }
    void Consultar(const QString&, bool, bool, QString& status) override { status.clear(); }
    void Get_RegPARNFE(TReg_PARNFE& r) const override { r = reg; }
    void Carregar_Certificado(const QString&, bool& falhou, QString& mensagem) override {
        falhou = false;
        mensagem.clear();
    }
    void Gravar_Certificado(const TReg_Certificado& c) override {
        gravado = c;
        reg.Certificado.NomeArquivo = c.NomeArquivo;
    }
    TReg_PARNFE reg;
    TReg_Certificado gravado;
};

struct Programa {
    std::unique_ptr<mrqservices::ServidorSefaz> sefaz;
    sefazteste::Par ac;
    QString serie;
    QString arquivoA1;
    QString senha;
};

inline Programa& Atual() {
    static Programa p;
    return p;
}

// Prepares the folder on the first call; later calls answer the same one.
inline Programa& Preparar(const QString& senha) {
    Programa& p = Atual();
    if (p.sefaz) return p;
    mrqtest::useDatabase();
    const QString build = qEnvironmentVariable("MRQ415_BUILD_DIR");
    for (const char* n : {"QuorNFe003.so", "QuorNFe004.so"}) {
        QFile::remove(NoPrograma(n));
        EXPECT_TRUE(QFile::copy(build + "/program/" + n, NoPrograma(n))) << n;
    }
    QDir(mrqtest::programFolder()).mkpath("Certificado");
    const auto c = [](const QString& n) { return NoPrograma(n).toStdString(); };
    p.ac = sefazteste::Emitir("AC TESTE NFE", -1, 3650, nullptr);
    sefazteste::GravarPem(p.ac, c("ac.pem"), "");
    sefazteste::GravarPem(sefazteste::Emitir("localhost", -1, 3650, &p.ac, true), c("servidor.pem"),
                          c("servidor.key"));
    const auto a1 = sefazteste::Emitir(std::string("FARMACIA TESTE LTDA:") + kCnpjEmitente, -2, 365, &p.ac);
    p.serie = QString::fromStdString(sefazteste::Serie(a1));
    p.arquivoA1 = NoPrograma("Certificado/cd_" + p.serie + ".pfx");
    p.senha = senha;
    sefazteste::GravarPkcs12(a1, p.arquivoA1.toStdString(), senha.toStdString());
    p.sefaz = std::make_unique<mrqservices::ServidorSefaz>(c("servidor.pem"), c("servidor.key"), c("ac.pem"),
                                                           nfexml::PastaEsquemas("", ""));
    EXPECT_GT(p.sefaz->iniciar(), 0);
    QFile cfg(NoPrograma("QuorNFe.cfg"));
    EXPECT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(QByteArray::fromStdString("sefaz.SP.homologacao=" + p.sefaz->endereco("homologacao") +
                                        "\nsefaz.*.producao=" + p.sefaz->endereco("producao") +
                                        "\nsefaz.ca=" + c("ac.pem") + "\n"));
    return p;
}

inline void Encerrar() {
    Atual().sefaz.reset();
}

// Branch 1 in SP, homologation, layout 4.00, its A1 valid from two days ago for a year.
inline TReg_PARNFE Configuracao() {
    const Programa& p = Atual();
    TReg_PARNFE r;
    Limpa_Registro_PARNFE(r);
    r.Filial = "1";
    r.UF = "SP";
    r.Ambiente = 1;
    r.Versao = 3;
    r.Timeout = 5000;
    r.Certificado.Tipo = 0;
    r.Certificado.NumeroSerie = p.serie;
    r.Certificado.Senha = p.senha;
    r.Certificado.DataEmissao = DateUtil::diasDeData(QDate::currentDate().addDays(-2));
    r.Certificado.DataValidade = DateUtil::diasDeData(QDate::currentDate().addDays(365));
    r.Certificado.NomeArquivo = "cd_" + p.serie + ".pfx";
    r.Certificado.Caminho = p.arquivoA1;
    r.Servidor_email = "127.0.0.1";
    return r;
}

// The stored NF-e record under `chave` (its first five fields), its XML inflated; read on channel 3.
inline TReg_NFELCT LerRegistro(const TReg_NFELCT& chave) {
    TClass_NFe leitura(3, "1", false, false, false, QString(), false, nullptr);
    QString status;
    leitura.InfoNFe_Consultar(chave, status);
    EXPECT_EQ(status, "");
    TReg_NFELCT r;
    leitura.Get_RegNFELCT(r);
    return r;
}

}  // namespace programanfe
