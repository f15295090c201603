#pragma once
// Fixtures of the NF-e tests: a program folder with the engine library copied in, the
// certificates made for the run, the engine's configuration file pointing at a SEFAZ stand-in
// on loopback, and the engine driven through its two exported functions with the command texts
// of the module (every key of each block, in the module's order).

#include <dlfcn.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec/Win1252.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/nfe/QRCodeNFCe.h"
#include "platform/services/sefaz/CertificadosTeste.h"
#include "platform/services/sefaz/ServidorSefaz.h"

namespace nfeteste {

using Pares = std::vector<std::pair<std::string, std::string>>;

// One engine library loaded from a file, driven by command texts.
class Motor {
public:
    explicit Motor(const std::string& arquivo) {
        handle_ = dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        formatar_ = reinterpret_cast<char* (*)(const char*)>(dlsym(handle_, "QuorFormatTx"));
        liberar_ = reinterpret_cast<void (*)(char*)>(dlsym(handle_, "QuorDllStrFree"));
        if (!formatar_ || !liberar_) throw std::runtime_error("exports ausentes em " + arquivo);
    }
    ~Motor() {
        if (handle_) dlclose(handle_);
    }
    Motor(const Motor&) = delete;
    Motor& operator=(const Motor&) = delete;

    // The raw reply of a raw command text.
    // The raw reply of a raw command text (Windows-1252 bytes both ways).
    std::string Texto(const std::string& comando) {
        char* r = formatar_(comando.c_str());
        std::string copia = r ? r : "";
        liberar_(r);
        return copia;
    }

    // Sends `comando` with `pares` and returns the reply's pairs (first name wins).
    std::map<std::string, std::string> Enviar(const std::string& comando, const Pares& pares = {}) {
        std::string t = "@#@CNFe_Comando=" + comando + "@#@";
        for (const auto& [n, v] : pares) t += n + "=" + v + "@#@";
        const std::string r = Texto(Win1252::encode(QString::fromStdString(t)).toStdString());
        return Ler(Win1252::decode(QByteArray::fromStdString(r)).toStdString());
    }

    static std::map<std::string, std::string> Ler(const std::string& resposta) {
        std::map<std::string, std::string> m;
        if (resposta.compare(0, 3, "@#@") != 0) return m;
        size_t p = 3;
        for (size_t f; (f = resposta.find("@#@", p)) != std::string::npos; p = f + 3) {
            const std::string seg = resposta.substr(p, f - p);
            const size_t igual = seg.find('=');
            m.emplace(seg.substr(0, igual), igual == std::string::npos ? "" : seg.substr(igual + 1));
        }
        return m;
    }

private:
    void* handle_ = nullptr;
    char* (*formatar_)(const char*) = nullptr;
    void (*liberar_)(char*) = nullptr;
};

constexpr const char* kCnpjEmitente = "11222333000181";
constexpr const char* kCnpjDestino = "11222333000262";
constexpr const char* kSenhaA1 = "senha-a1";

// A program folder with the engine, the certificates and, when asked, a SEFAZ stand-in.
class Ambiente {
public:
    Ambiente() {
        if (!dir_.isValid()) throw std::runtime_error("pasta temporária");
        const QString build = qEnvironmentVariable("MRQ415_BUILD_DIR");
        if (build.isEmpty()) throw std::runtime_error("MRQ415_BUILD_DIR não definido (rode pelo ctest)");
        for (const char* n : {"QuorNFe003.so", "QuorNFe004.so"})
            QFile::copy(QDir(build).filePath(QStringLiteral("program/") + n), QDir(dir_.path()).filePath(n));
        QDir(dir_.path()).mkpath("Certificado");
        ac_ = sefazteste::Emitir("AC TESTE NFE", -1, 3650, nullptr);
        sefazteste::GravarPem(ac_, Arquivo("ac.pem"), "");
        sefazteste::GravarPem(sefazteste::Emitir("localhost", -1, 3650, &ac_, true), Arquivo("servidor.pem"),
                              Arquivo("servidor.key"));
        a1_ = sefazteste::Emitir(std::string("EMPRESA TESTE LTDA:") + kCnpjEmitente, -2, 365, &ac_);
        serieA1 = sefazteste::Serie(a1_);
        arquivoA1 = Arquivo("Certificado/cd_" + serieA1 + ".pfx");
        sefazteste::GravarPkcs12(a1_, arquivoA1, kSenhaA1);
        sefazteste::GravarPem(a1_, Arquivo("a1.pem"), Arquivo("a1.key"));
    }

    std::string Pasta() const { return dir_.path().toStdString(); }
    std::string Arquivo(const std::string& nome) const { return Pasta() + "/" + nome; }
    std::string Motor(const char* nome = "QuorNFe004.so") const { return Arquivo(nome); }
    const sefazteste::Par& AC() const { return ac_; }

    // Starts the SEFAZ stand-in and points the engine's configuration at it.
    mrqservices::ServidorSefaz& Sefaz() {
        if (!sefaz_) {
            sefaz_ = std::make_unique<mrqservices::ServidorSefaz>(Arquivo("servidor.pem"),
                                                                  Arquivo("servidor.key"), Arquivo("ac.pem"),
                                                                  nfexml::PastaEsquemas("", ""));
            if (sefaz_->iniciar() <= 0) throw std::runtime_error("SEFAZ de teste não iniciou");
            EscreverConfiguracao("sefaz.SP.homologacao=" + sefaz_->endereco("homologacao") +
                                 "\nsefaz.*.producao=" + sefaz_->endereco("producao") +
                                 "\nsefaz.ca=" + Arquivo("ac.pem") + "\n");
        }
        return *sefaz_;
    }
    void EscreverConfiguracao(const std::string& texto) const {
        QFile f(QString::fromStdString(Arquivo("QuorNFe.cfg")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("QuorNFe.cfg");
        f.write(QByteArray::fromStdString(texto));
    }

    std::string serieA1, arquivoA1;

private:
    QTemporaryDir dir_;
    sefazteste::Par ac_, a1_;
    std::unique_ptr<mrqservices::ServidorSefaz> sefaz_;
};

// The 33 configuration keys of the driver, with the environment 1 (homologation) and the A1.
inline Pares Configuracao(const std::string& certificado, const std::string& senha,
                          const std::string& ambiente = "1", const std::string& timeoutMs = "5000") {
    return {{"CNFe_Filial", "1"},
            {"CNFe_UF", "SP"},
            {"CNFe_Ambiente", ambiente},
            {"CNFe_Versao", "3"},
            {"CNFe_Timeout", timeoutMs},
            {"CNFe_Tipo_certificado", "0"},
            {"CNFe_NSerie_certificado", ""},
            {"CNFe_Senha_certificado", senha},
            {"CNFe_Emissao_certificado", "01/01/2024"},
            {"CNFe_Validade_certificado", "01/01/2030"},
            {"CNFe_Nome_Certificado", ""},
            {"CNFe_MD5_Certificado", ""},
            {"CNFe_Path_Certificado", certificado},
            {"CNFe_Orientacao_danfe", "1"},
            {"CNFe_Impressao_danfe", "0"},
            {"CNFe_ImpressoraRede_danfe", ""},
            {"CNFe_Logo_danfe", ""},
            {"CNFe_ProxyHost", ""},
            {"CNFe_ProxyPort", "0"},
            {"CNFe_ProxyUser", ""},
            {"CNFe_ProxyPass", ""},
            {"CNFe_Servidor_email", "127.0.0.1"},
            {"CNFe_Porta_email", "0"},
            {"CNFe_Tipo_conexao_email", "0"},
            {"CNFe_Usuario_email", "nfe@filial1.teste"},
            {"CNFe_Senha_email", ""},
            {"CNFe_Assunto_email", "NF-e de transferência"},
            {"CNFe_Mensagem_email", "Segue o XML."},
            {"CNFe_SSLlib", "0"},
            {"CNFe_SSLcryptlib", "0"},
            {"CNFe_SSLhttplib", "0"},
            {"CNFe_SSLxmlsignlib", "0"},
            {"CNFe_SSLtype", "0"}};
}

inline std::string Hoje(const char* hora = " 10:15:00") {
    return QDate::currentDate().toString("dd/MM/yyyy").toStdString() + hora;
}

inline Pares IdNF(int numero, const std::string& ambiente = "1") {
    return {{"CNFe_UF", "35"},
            {"CNFe_NF", std::to_string(numero)},
            {"CNFe_NaturezaOperacao", "TRANSFERENCIA DE MERCADORIA"},
            {"CNFe_IndicadorPagamento", "2"},
            {"CNFe_Modelo", "55"},
            {"CNFe_Serie", "1"},
            {"CNFe_DataEmissao", Hoje()},
            {"CNFe_DataSaidaEntrada", Hoje()},
            {"CNFe_HoraSaidaEntrada", "10:15:00"},
            {"CNFe_TipoNF", "1"},
            {"CNFe_CodigoMunicipioIBGE", "3550308"},
            {"CNFe_TipoEmissao", "0"},
            {"CNFe_TipoAmbiente", ambiente},
            {"CNFe_FinalidadeNFe", "0"},
            {"CNFe_VersaoSistema", "MRQ415 1.0"},
            {"CNFe_IdDestino", "0"},
            {"CNFe_IndFinal", "0"},
            {"CNFe_PresencaComprador", "9"},
            {"CNFe_Versao", "4"},
            {"CNFe_ChaveSeguranca", "20231509"},
            {"CNFe_IndicadorIntermediador", ""}};
}

inline Pares Endereco(const std::string& logradouro, const std::string& cep) {
    return {{"CNFe_EnderecoFone", "(11) 3333-4444"},
            {"CNFe_EnderecoCEP", cep},
            {"CNFe_EnderecoLogradouro", logradouro},
            {"CNFe_EnderecoNumero", "100"},
            {"CNFe_EnderecoComplemento", ""},
            {"CNFe_EnderecoBairro", "CENTRO"},
            {"CNFe_CodigoMunicipioIBGE", "3550308"},
            {"CNFe_Cidade", "SAO PAULO"},
            {"CNFe_UF", "SP"},
            {"CNFe_CodigoPais", "1058"},
            {"CNFe_Pais", "BRASIL"}};
}

inline Pares Juntar(Pares a, const Pares& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Pares Emitente() {
    return Juntar(Juntar({{"CNFe_CNPJCPF", kCnpjEmitente},
                          {"CNFe_IE", "110042490114"},
                          {"CNFe_Razao", "FARMACIA TESTE LTDA - FILIAL 1"},
                          {"CNFe_Fantasia", "FARMÁCIA TESTE"}},
                         Endereco("RUA DAS FLORES", "1001000")),
                  {{"CNFe_IEST", ""}, {"CNFe_IM", ""}, {"CNFe_CNAE", ""}, {"CNFe_CRT", "2"}});
}

inline Pares Destinatario() {
    return Juntar({{"CNFe_CNPJCPF", kCnpjDestino},
                   {"CNFe_IndIEDest", "0"},
                   {"CNFe_IE", "110042490115"},
                   {"CNFe_SUFRAMA", ""},
                   {"CNFe_Nome", "FARMACIA TESTE LTDA - FILIAL 2"}},
                  Endereco("AV PAULISTA", "1310100"));
}

// One lot entry of the lot list text: lot 20, expiry 10, quantity 8, registry 20, manufacture 10.
inline std::string Lote(const std::string& lote, const std::string& validade, const std::string& qtde,
                        const std::string& registro, const std::string& fabricacao) {
    auto campo = [](std::string s, size_t n) {
        return s.append(n - std::min(n, s.size()), ' ').substr(0, n);
    };
    return campo(lote, 20) + validade + campo(qtde, 8) + campo(registro, 20) + fabricacao;
}

// The 116 keys of the item command, in the order sent, all zero or empty; `valores` overrides.
inline Pares Item(const std::map<std::string, std::string>& valores) {
    static const char* chaves[] = {"CNFe_SequenciaItem",
                                   "CNFe_CodigoProduto",
                                   "CNFe_EAN",
                                   "CNFe_EANTributado",
                                   "CNFe_DescricaoProduto",
                                   "CNFe_NCM",
                                   "CNFe_CEST",
                                   "CNFe_EXTIPI",
                                   "CNFe_CFOP",
                                   "CNFe_UnidadeComercial",
                                   "CNFe_QuantidadeComercial",
                                   "CNFe_ValorUnComercializacao",
                                   "CNFe_ValorTotalBruto",
                                   "CNFe_UnidadeTributavel",
                                   "CNFe_QuantidadeTributavel",
                                   "CNFe_ValorUnitarioTributacao",
                                   "CNFe_ValorTotalFrete",
                                   "CNFe_ValorTotalSeguro",
                                   "CNFe_ValorTotalOutros",
                                   "CNFe_ValorDesconto",
                                   "CNFe_InfoAdicionalProduto",
                                   "CNFe_ItemServico",
                                   "CNFe_IndEscalaRelevante",
                                   "CNFe_CNPJFabricante",
                                   "CNFe_CodBeneficioFiscal",
                                   "CNFe_StrLotes",
                                   "CNFe_PrecoMaximoConsumidor",
                                   "CNFe_CSTICMS",
                                   "CNFe_OrigemMercadoria",
                                   "CNFe_ModalidadeBC",
                                   "CNFe_ValorBCICMS",
                                   "CNFe_AliquotaICMS",
                                   "CNFe_ValorICMS",
                                   "CNFe_ModalidadeBCST",
                                   "CNFe_PercentualMVAST",
                                   "CNFe_PercentualReducaoBCST",
                                   "CNFe_ValorBCST",
                                   "CNFe_AliquotaICMSST",
                                   "CNFe_ValorICMSST",
                                   "CNFe_PercentualReducaoBC",
                                   "CNFe_TagICMSEfetivo",
                                   "CNFe_PercentualRedBCEfet",
                                   "CNFe_ValorBCEfet",
                                   "CNFe_AliquotaICMSEfet",
                                   "CNFe_ValorICMSEfet",
                                   "CNFe_CSOSNIcms",
                                   "CNFe_AliqCredSimples",
                                   "CNFe_VlrCredSimples",
                                   "CNFe_ValorICMSSemDiferimento",
                                   "CNFe_PercentualDiferimento",
                                   "CNFe_ValorICMSDiferido",
                                   "CNFe_ValorBCFCP",
                                   "CNFe_AliqFCP",
                                   "CNFe_ValorFCP",
                                   "CNFe_ValorFCPDiferido",
                                   "CNFe_PercFCPDiferido",
                                   "CNFe_ValorFCPEfetivo",
                                   "CNFe_ValorBCFCPST",
                                   "CNFe_AliqFCPST",
                                   "CNFe_ValorFCPST",
                                   "CNFe_ValorBCFCPSTRet",
                                   "CNFe_AliqFCPSTRet",
                                   "CNFe_ValorFCPSTRet",
                                   "CNFe_ValorBCSTRet",
                                   "CNFe_AliqSTRet",
                                   "CNFe_ValorICMSSTRet",
                                   "CNFe_ValorICMSSubstituto",
                                   "CNFe_ValorICMSDesoneracao",
                                   "CNFe_MotivoDesoneracaoICMS",
                                   "CNFe_ValorICMSSTDesoneracao",
                                   "CNFe_MotivoDesoneracaoICMSST",
                                   "CNFe_ValorBCSTDestino",
                                   "CNFe_ValorICMSSTDestino",
                                   "CNFe_CSTIPI",
                                   "CNFe_ClasseEnquadramento",
                                   "CNFe_CNPJProdutor",
                                   "CNFe_CodigoSelo",
                                   "CNFe_QuantidadeSelo",
                                   "CNFe_CodigoEnquadramento",
                                   "CNFe_ValorBCIPI",
                                   "CNFe_QuantidadeUnidade",
                                   "CNFe_ValorUnidade",
                                   "CNFe_AliquotaIPI",
                                   "CNFe_ValorIPI",
                                   "CNFe_PercentualDev",
                                   "CNFe_ValorIPIDev",
                                   "CNFe_CSTPIS",
                                   "CNFe_ValorBCPIS",
                                   "CNFe_AliquotaPIS",
                                   "CNFe_ValorPIS",
                                   "CNFe_QuantidadeBCProdutoPIS",
                                   "CNFe_ValorAliquotaProdutoPIS",
                                   "CNFe_CSTCOFINS",
                                   "CNFe_ValorBCCOFINS",
                                   "CNFe_AliquotaCOFINS",
                                   "CNFe_ValorCOFINS",
                                   "CNFe_QuantidadeBCProdutoCOFINS",
                                   "CNFe_ValorAliquotaProdutoCOFINS",
                                   "CNFe_ValorBCISSQN",
                                   "CNFe_ValorAliquotaISSQN",
                                   "CNFe_ValorISSQN",
                                   "CNFe_CodigoMunicipioFG",
                                   "CNFe_CodigoAtividadeISS",
                                   "CNFe_SituacaoTributariaISSQN",
                                   "CNFe_CodigoTributacaoMunicipal",
                                   "CNFe_ValorDeducaoBCISSQN",
                                   "CNFe_ValorBCUFDest",
                                   "CNFe_ValorBCFCPUFDest",
                                   "CNFe_PercFCPUFDest",
                                   "CNFe_PercICMSUFDest",
                                   "CNFe_PercICMSInter",
                                   "CNFe_PercICMSInterPartilha",
                                   "CNFe_ValorFCPUFDest",
                                   "CNFe_ValorICMSUFDest",
                                   "CNFe_ValorICMSUFRemet",
                                   "CNFe_ValorTotalTributosItem"};
    static const std::map<std::string, std::string> textos = {{"CNFe_CodigoProduto", "0"},
                                                              {"CNFe_EAN", ""},
                                                              {"CNFe_EANTributado", ""},
                                                              {"CNFe_DescricaoProduto", ""},
                                                              {"CNFe_NCM", ""},
                                                              {"CNFe_CEST", ""},
                                                              {"CNFe_EXTIPI", ""},
                                                              {"CNFe_UnidadeComercial", ""},
                                                              {"CNFe_UnidadeTributavel", ""},
                                                              {"CNFe_InfoAdicionalProduto", ""},
                                                              {"CNFe_IndEscalaRelevante", ""},
                                                              {"CNFe_CNPJFabricante", ""},
                                                              {"CNFe_CodBeneficioFiscal", ""},
                                                              {"CNFe_StrLotes", ""},
                                                              {"CNFe_ClasseEnquadramento", ""},
                                                              {"CNFe_CNPJProdutor", ""},
                                                              {"CNFe_CodigoSelo", ""},
                                                              {"CNFe_CodigoAtividadeISS", ""},
                                                              {"CNFe_CodigoTributacaoMunicipal", ""},
                                                              {"CNFe_ModalidadeBC", "2"}};
    Pares p;
    for (const char* k : chaves) {
        const auto v = valores.find(k);
        const auto t = textos.find(k);
        p.emplace_back(k, v != valores.end() ? v->second : t != textos.end() ? t->second : "0");
    }
    return p;
}

// Item 1 of the transfer: CST 00 with FCP. Item 2: CST 60 (ICMS and FCP retained before) with two
// lots and the registry of a medicine.
inline Pares ItemCst00(int seq = 1, int qtde = 10) {
    const std::string total = std::to_string(qtde * 10);
    return Item({{"CNFe_SequenciaItem", std::to_string(seq)},
                 {"CNFe_CodigoProduto", "100" + std::to_string(seq)},
                 {"CNFe_EAN", "7891234567895"},
                 {"CNFe_DescricaoProduto", "SABONETE LIQUIDO 250ML"},
                 {"CNFe_NCM", "34013000"},
                 {"CNFe_CFOP", "5152"},
                 {"CNFe_UnidadeComercial", "UN"},
                 {"CNFe_QuantidadeComercial", std::to_string(qtde)},
                 {"CNFe_ValorUnComercializacao", "10"},
                 {"CNFe_ValorTotalBruto", total},
                 {"CNFe_UnidadeTributavel", "UN"},
                 {"CNFe_QuantidadeTributavel", std::to_string(qtde)},
                 {"CNFe_ValorUnitarioTributacao", "10"},
                 {"CNFe_CSTICMS", "0"},
                 {"CNFe_ModalidadeBC", "3"},
                 {"CNFe_ValorBCICMS", total},
                 {"CNFe_AliquotaICMS", "18"},
                 {"CNFe_ValorICMS", std::to_string(qtde * 18 / 10) + "." + std::to_string(qtde * 18 % 10)},
                 {"CNFe_ValorBCFCP", total},
                 {"CNFe_AliqFCP", "2"},
                 {"CNFe_ValorFCP", std::to_string(qtde / 5) + "." + std::to_string(qtde * 2 % 10)},
                 {"CNFe_CSTPIS", "0"},
                 {"CNFe_ValorBCPIS", total},
                 {"CNFe_AliquotaPIS", "1.65"},
                 {"CNFe_ValorPIS", "1.65"},
                 {"CNFe_CSTCOFINS", "0"},
                 {"CNFe_ValorBCCOFINS", total},
                 {"CNFe_AliquotaCOFINS", "7.6"},
                 {"CNFe_ValorCOFINS", "7.6"}});
}

inline Pares ItemCst60(int seq = 2) {
    const std::string lotes = Lote("L2024A", "31/12/2027", "4", "1234567890123", "01/01/2024") +
                              Lote("L2024B", "30/06/2028", "2", "1234567890123", "01/02/2024");
    return Item({{"CNFe_SequenciaItem", std::to_string(seq)},
                 {"CNFe_CodigoProduto", "2002"},
                 {"CNFe_EAN", "7896004700113"},
                 {"CNFe_DescricaoProduto", "DIPIRONA 500MG 10 COMPRIMIDOS"},
                 {"CNFe_NCM", "30049099"},
                 {"CNFe_CEST", "1300101"},
                 {"CNFe_IndEscalaRelevante", "S"},
                 {"CNFe_CFOP", "5409"},
                 {"CNFe_UnidadeComercial", "CX"},
                 {"CNFe_QuantidadeComercial", "6"},
                 {"CNFe_ValorUnComercializacao", "10"},
                 {"CNFe_ValorTotalBruto", "60"},
                 {"CNFe_UnidadeTributavel", "CX"},
                 {"CNFe_QuantidadeTributavel", "6"},
                 {"CNFe_ValorUnitarioTributacao", "10"},
                 {"CNFe_StrLotes", lotes},
                 {"CNFe_PrecoMaximoConsumidor", "15.9"},
                 {"CNFe_CSTICMS", "9"},
                 {"CNFe_ValorBCSTRet", "50"},
                 {"CNFe_AliqSTRet", "18"},
                 {"CNFe_ValorICMSSubstituto", "5"},
                 {"CNFe_ValorICMSSTRet", "4"},
                 {"CNFe_ValorBCFCPSTRet", "50"},
                 {"CNFe_AliqFCPSTRet", "2"},
                 {"CNFe_ValorFCPSTRet", "1"},
                 {"CNFe_CSTPIS", "3"},
                 {"CNFe_CSTCOFINS", "3"}});
}

// The totals of the note; vFCPSTRet is the FCP-ST withheld before of its CST 60 items (1.00 each).
inline Pares Totais(const std::string& vProd, const std::string& vBC, const std::string& vICMS,
                    const std::string& vFCP, const std::string& vPIS, const std::string& vCOFINS,
                    const std::string& vFCPSTRet = "0") {
    Pares p;
    for (const char* k : {"CNFe_BCICMS",
                          "CNFe_ValorICMS",
                          "CNFe_ValorBCST",
                          "CNFe_ValorST",
                          "CNFe_ValorICMSST",
                          "CNFe_ValorProdutosServico",
                          "CNFe_ValorFrete",
                          "CNFe_ValorSeguro",
                          "CNFe_ValorDesconto",
                          "CNFe_ValorII",
                          "CNFe_ValorIPI",
                          "CNFe_ICMSValorPIS",
                          "CNFe_ICMSValorCOFINS",
                          "CNFe_ValorOutro",
                          "CNFe_ValorNF",
                          "CNFe_ValorTotalTributos",
                          "CNFe_ValorServicos",
                          "CNFe_ValorBC",
                          "CNFe_ValorISS",
                          "CNFe_ValorDeducaoBCISS",
                          "CNFe_ISSQNValorPIS",
                          "CNFe_ISSQNValorCOFINS",
                          "CNFe_ISSQNDtPrestacaoServico",
                          "CNFe_ISSQNValorDesconto",
                          "CNFe_ISSQNRegTrib",
                          "CNFe_ValorRetidoPIS",
                          "CNFe_ValorRetidoCOFINS",
                          "CNFe_ValorRetidoCSLL",
                          "CNFe_ValorBCIRRF",
                          "CNFe_ValorIRRF",
                          "CNFe_ValorBCRetidoPrevidencia",
                          "CNFe_ValorRetidoPrevidencia",
                          "CNFe_ValorTotalFCPUFDest",
                          "CNFe_ValorTotalICMSUFDest",
                          "CNFe_ValorTotalICMSUFRemet",
                          "CNFe_ValorTotalICMSDeson",
                          "CNFe_ValorTotalFCP",
                          "CNFe_ValorTotalFCPST",
                          "CNFe_ValorTotalFCPSTRet",
                          "CNFe_ValorTotalIPIDevol"})
        p.emplace_back(k, "0");
    const std::map<std::string, std::string> v = {{"CNFe_BCICMS", vBC},
                                                  {"CNFe_ValorICMS", vICMS},
                                                  {"CNFe_ValorProdutosServico", vProd},
                                                  {"CNFe_ValorNF", vProd},
                                                  {"CNFe_ICMSValorPIS", vPIS},
                                                  {"CNFe_ICMSValorCOFINS", vCOFINS},
                                                  {"CNFe_ValorTotalFCP", vFCP},
                                                  {"CNFe_ValorTotalFCPSTRet", vFCPSTRet},
                                                  {"CNFe_ISSQNDtPrestacaoServico", "30/12/1899"},
                                                  {"CNFe_ISSQNRegTrib", "2"}};
    for (auto& [k, x] : p)
        if (v.count(k)) x = v.at(k);
    return p;
}

inline Pares Transporte() {
    return {{"CNFe_ModalidadeFrete", "9"},
            {"CNFe_CNPJCPF", ""},
            {"CNFe_Nome", ""},
            {"CNFe_IE", ""},
            {"CNFe_Endereco", ""},
            {"CNFe_Municipio", ""},
            {"CNFe_UF", ""},
            {"CNFe_ValorServico", "0"},
            {"CNFe_BCRetencao", "0"},
            {"CNFe_ICMSRetencao", "0"},
            {"CNFe_ValorICMSRetido", "0"},
            {"CNFe_CFOP", "0"},
            {"CNFe_CodigoMunicipioIBGE", "0"},
            {"CNFe_Placa", ""},
            {"CNFe_PlacaUF", ""},
            {"CNFe_RNTC", ""}};
}

inline Pares Volumes() {
    return {{"CNFe_QuantidadeVolumes", "2"}, {"CNFe_EspecieVolumes", "CAIXA"}, {"CNFe_MarcaVolumes", ""},
            {"CNFe_NumeracaoVolumes", ""},   {"CNFe_PesoLiquido", "3.5"},      {"CNFe_PesoBruto", "4.25"}};
}

inline Pares Pagamento() {
    return {
        {"CNFe_FormaPagamento", "90"},  {"CNFe_ValorPagamento", "0"},     {"CNFe_Cartao_CNPJ", ""},
        {"CNFe_Cartao_Bandeira", "99"}, {"CNFe_Cartao_Autorizacao", ""},  {"CNFe_Tipo_Integracao", "0"},
        {"CNFe_ValorTroco", "0"},       {"CNFe_IndicadorPagamento", "2"}, {"CNFe_DescricaoPagamento", ""}};
}

inline Pares InfoAdicional() {
    return {{"CNFe_InfoComplementarFisco", "Transferência entre filiais.\r\nPedido 123 & conferência <ok>"},
            {"CNFe_InfoAdicionalFisco", ""},
            {"CNFe_ObservacaoContribuinteCampo", "Pedido"},
            {"CNFe_ObservacaoContribuinteTexto", "123"},
            {"CNFe_ObservacaoFiscoCampo", ""},
            {"CNFe_ObservacaoFiscoTexto", ""}};
}

// The fixed command sequence of a two-item transfer (CST 00 with FCP; CST 60 with two lots);
// answers every block's reply into `respostas`.
inline void EnviarTransferencia(Motor& m, int numero,
                                std::vector<std::map<std::string, std::string>>* respostas = nullptr,
                                const std::string& ambiente = "1") {
    const std::vector<std::pair<std::string, Pares>> blocos = {
        {"CNFe_SetNFe_IdNF", IdNF(numero, ambiente)},
        {"CNFe_SetNFe_Emitente", Emitente()},
        {"CNFe_SetNFe_Destinatario", Destinatario()},
        {"CNFe_SetNFe_Item", ItemCst00()},
        {"CNFe_SetNFe_Item", ItemCst60()},
        {"CNFe_SetNFe_TotalNF", Totais("160", "100", "18", "2", "1.65", "7.6", "1")},
        {"CNFe_SetNFe_Transporte", Transporte()},
        {"CNFe_SetNFe_TransporteVolumes", Volumes()},
        {"CNFe_SetNFe_FormaPgto", Pagamento()},
        {"CNFe_SetNFe_InfoAdicional", InfoAdicional()}};
    for (const auto& [comando, pares] : blocos) {
        auto r = m.Enviar(comando, pares);
        if (respostas) respostas->push_back(r);
    }
}

// The CSC of identifier 000001 that the consumer notes below sign their QR code with.
inline constexpr const char* kCscTeste = "CSC-DE-TESTE-0001";
inline constexpr const char* kUrlQRCode = "https://homologacao.nfce.fazenda.sp.gov.br/qrcode";

// The access key of consumer note `numero` of the test issuer (series 1, code 12345678) issued this
// month: the check digit by the weights 2 to 9 from the right.
inline std::string ChaveNFCe(int numero) {
    const std::string base = "35" + QDate::currentDate().toString("yyMM").toStdString() + kCnpjEmitente +
                             "65" + "001" + QString::number(numero).rightJustified(9, '0').toStdString() +
                             "1" + "12345678";
    int soma = 0, peso = 2;
    for (auto it = base.rbegin(); it != base.rend(); ++it, peso = peso == 9 ? 2 : peso + 1)
        soma += (*it - '0') * peso;
    return base + std::to_string(soma % 11 < 2 ? 0 : 11 - soma % 11);
}

// Consumer note `numero` (model 65, layout 4.00) of the test issuer in SP, unsigned (the engine signs
// it when it takes it, CNFe_LerXML): one item, cash payment, no recipient, the QR code of
// version 2 online.
inline QString XmlNFCe(int numero) {
    const std::string chave = ChaveNFCe(numero);
    nfexml::DadosQRCodeV2 qr;
    qr.chave = chave;
    qr.ambiente = 2;
    qr.idToken = "000001";
    qr.csc = kCscTeste;
    const QString qrcode = QString::fromStdString(nfexml::TextoQRCodeV2(kUrlQRCode, qr));
    const QString dhEmi = QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss") + "-03:00";
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
               "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie>"
               "<nNF>%2</nNF><dhEmi>%3</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
               "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>%4</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
               "<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>MRQ415</verProc></ide>"
               "<emit><CNPJ>%5</CNPJ><xNome>FARMACIA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
               "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
               "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>110042490114</IE>"
               "<CRT>1</CRT></emit>"
               "<det nItem=\"1\"><prod><cProd>1001</cProd><cEAN>SEM GTIN</cEAN>"
               "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>"
               "<NCM>30049099</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
               "<vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
               "<qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto>"
               "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
               "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
               "</imposto></det>"
               "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
               "<vFCP>0.00</vFCP>"
               "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
               "<vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
               "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
               "<vOutro>0.00</vOutro><vNF>10.00</vNF></ICMSTot></total>"
               "<transp><modFrete>9</modFrete></transp>"
               "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag></infNFe>"
               "<infNFeSupl><qrCode><![CDATA[%6]]></qrCode>"
               "<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl>"
               "</NFe>")
        .arg(QString::fromStdString(chave))
        .arg(numero)
        .arg(dhEmi)
        .arg(QString::fromStdString(chave.substr(43)))
        .arg(kCnpjEmitente)
        .arg(qrcode);
}

}  // namespace nfeteste
