// The engine's commands that leave the document: SEFAZ (send, status), certificates, DANFE and
// mail.
#include <cups/cups.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/engines/Arquivos.h"
#include "platform/engines/ClienteSefaz.h"
#include "platform/engines/Danfe.h"
#include "platform/engines/Email.h"
#include "platform/engines/LeiauteNFCe310.h"
#include "platform/engines/MotorNFe.h"
#include "platform/engines/Respostas.h"
#include "platform/engines/nfe/Xml.h"

namespace quornfe {
namespace fs = std::filesystem;
using nfexml::Serializar;

namespace {

constexpr const char* kNs = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// The numeric keys of the send reply that the module reads strictly.
const std::vector<const char*> kNumericasEnvio = {"CNFe_Ambiente", "CNFe_CodigoStatus", "CNFe_UF",
                                                  "CNFe_CodigoMensagem"};

// The NFe element of the document's text: what follows the declaration, without the line breaks
// around it.
std::string_view ElementoNFe(const std::string& texto) {
    std::string_view t(texto);
    if (t.compare(0, 5, "<?xml") == 0) t.remove_prefix(std::min(t.size(), t.find("?>") + 2));
    while (!t.empty() && (t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

}  // namespace

std::string MotorNFe::DigestDoDocumento() const {
    xmlNodePtr raiz = xml_ ? xmlDocGetRootElement(xml_.get()) : nullptr;
    return nfexml::Conteudo(nfexml::Procurar(nfexml::Filho(raiz, "Signature"), "DigestValue"));
}

std::string MotorNFe::GravarProcesso(xmlNodePtr protocolo) {
    // The document with its protocol (nfeProc, of the note's layout), in place of the file GerarXML
    // wrote. A protocol is this document's only when it names its digest: SEFAZ answers a key, and
    // the key may have been authorised for other content.
    const std::string digVal = Filho(xmlFirstElementChild(protocolo), "digVal");
    if (!digVal.empty() && digVal != DigestDoDocumento())
        return "O protocolo da SEFAZ não pertence a este documento (digVal " + digVal +
               " difere do DigestValue da assinatura)";
    const std::string_view nfe = ElementoNFe(TextoDoDocumento());
    const std::string prot = Serializar(protocolo);
    const std::string abertura = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"" +
                                 std::string(ServicosDoLeiaute(NFCeLeiaute310(xml_.get())).versao) + "\"" +
                                 std::string(kNs) + ">";
    const std::string arquivo =
        arquivo_.empty() ? (fs::path(pasta_) / "NFe" / (chave_ + "-nfe.xml")).string() : arquivo_;
    if (!Gravar(arquivo, {abertura, nfe, prot, "</nfeProc>\n"}))
        return "Não foi possível gravar o XML autorizado em " + arquivo;
    arquivo_ = arquivo;
    return std::string();
}

Pares MotorNFe::EnviarNFe() {
    const std::string erro = Preparar();
    if (!erro.empty()) return Falha(erro, kNumericasEnvio);
    // The certificate signed the note; it is read again here (it may have expired since).
    const nfexml::CertificadoA1* cert = nullptr;
    const std::string erroCertificado = Certificado(cert);
    if (!erroCertificado.empty()) return Falha(erroCertificado, kNumericasEnvio);
    std::string base;
    const std::string semEndereco = EnderecoSefaz(base);
    if (!semEndereco.empty()) return Falha(semEndereco, kNumericasEnvio);
    const bool homologacao = Config("CNFe_Ambiente") != "0";
    const ClienteSefaz& sefaz = Sefaz(base, *cert);
    const std::string tpAmb = homologacao ? "2" : "1";
    // The services of the note's layout.
    const ServicosSefaz& ws = ServicosDoLeiaute(NFCeLeiaute310(xml_.get()));
    const std::string versao = std::string(" versao=\"") + ws.versao + "\"";

    // The note goes as GerarXML wrote it, not serialised again.
    const std::string abertura =
        "<enviNFe" + versao + kNs + "><idLote>" + NumeroLote() + "</idLote><indSinc>1</indSinc>";
    const std::string_view nfe = ElementoNFe(TextoDoDocumento());
    std::string envio;
    envio.reserve(abertura.size() + nfe.size() + 16);
    envio.append(abertura).append(nfe).append("</enviNFe>");
    RespostaSoap resp = sefaz.Chamar(ws.autorizacao, "nfeAutorizacaoLote", envio);
    if (!resp.erro.empty()) return Falha(resp.erro, kNumericasEnvio);
    xmlNodePtr ret = resp.Elemento("retEnviNFe");
    if (!ret) return Falha("Resposta da SEFAZ sem retEnviNFe", kNumericasEnvio);

    Pares r = {{"CNFe_Retorno_ShortString", ""}};
    std::string cStat = Filho(ret, "cStat"), xMotivo = Filho(ret, "xMotivo"), recibo;
    bool temUF = false;
    const std::string cUF = Filho(ret, "cUF", &temUF);
    std::string tpAmbResp = Filho(ret, "tpAmb"), verAplic = Filho(ret, "verAplic");
    xmlNodePtr prot = resp.Elemento("protNFe");
    RespostaSoap consulta;
    // Received for later processing: ask for the result of the batch a few times.
    if (cStat == "103") {
        xmlNodePtr infRec = resp.Elemento("infRec");
        recibo = Filho(infRec, "nRec");
        for (int tentativa = 0; tentativa < 3 && !prot; ++tentativa) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * (tentativa + 1)));
            consulta = sefaz.Chamar(ws.retAutorizacao, "nfeRetAutorizacaoLote",
                                    "<consReciNFe" + versao + kNs + "><tpAmb>" + tpAmb + "</tpAmb><nRec>" +
                                        recibo + "</nRec></consReciNFe>");
            if (!consulta.erro.empty()) return Falha(consulta.erro, kNumericasEnvio);
            xmlNodePtr rc = consulta.Elemento("retConsReciNFe");
            cStat = Filho(rc, "cStat");
            xMotivo = Filho(rc, "xMotivo");
            prot = consulta.Elemento("protNFe");
            if (cStat != "105") break;
        }
    }
    // The protocol of the document SEFAZ authorised under this key when it is not this one.
    std::string codigoMensagem = cStat, mensagem = xMotivo, protocolo, protocoloOutro;
    if (prot) {
        xmlNodePtr inf = xmlFirstElementChild(prot);
        codigoMensagem = Filho(inf, "cStat");
        mensagem = Filho(inf, "xMotivo");
        protocolo = Filho(inf, "nProt");
        // A note sent again: its authorisation is asked for and kept, not reported as refused.
        if (codigoMensagem == "204") {
            RespostaSoap sit = sefaz.Chamar(ws.consulta, ws.metodoConsulta,
                                            "<consSitNFe" + versao + kNs + "><tpAmb>" + tpAmb +
                                                "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chave_ +
                                                "</chNFe></consSitNFe>");
            xmlNodePtr protSit = sit.erro.empty() ? sit.Elemento("protNFe") : nullptr;
            xmlNodePtr infSit = xmlFirstElementChild(protSit);
            const std::string st = Filho(infSit, "cStat");
            const std::string digVal = Filho(infSit, "digVal");
            const std::string nProt = Filho(infSit, "nProt");
            // The authorisation is this document's only when its digest is this document's: the
            // same key sent with other content is another document, and this one is not authorised.
            // A protocol without its digest proves nothing: the duplicate stays unresolved.
            const bool autorizada = st == "100" || st == "150";
            if (autorizada && !digVal.empty() && digVal == DigestDoDocumento()) {
                Registrar("CNFe_EnviarNFe: duplicidade " + mensagem + "; autorização " + nProt +
                          " recuperada pela consulta do protocolo");
                consulta = std::move(sit);
                prot = protSit;
                codigoMensagem = st;
                mensagem = Filho(infSit, "xMotivo");
                protocolo = nProt;
            } else if (autorizada && !digVal.empty()) {
                Registrar("CNFe_EnviarNFe: duplicidade " + mensagem + "; a autorização " + nProt +
                          " é de outro documento (digVal " + digVal + ", o deste é " + DigestDoDocumento() +
                          ")");
                protocoloOutro = nProt;
                protocolo.clear();
                mensagem =
                    "Rejeição: Duplicidade de NF-e. A SEFAZ já autorizou outro documento com esta "
                    "chave de acesso (protocolo " +
                    nProt + "), de conteúdo diferente desta NF-e, que NÃO está autorizada";
            }
        }
        static const std::set<std::string> comProtocolo = {"100", "150", "110", "301", "302", "303"};
        if (comProtocolo.count(codigoMensagem)) {
            const std::string e = GravarProcesso(prot);
            if (!e.empty()) r.front().second = e;
        }
    }
    r.emplace_back("CNFe_Ambiente", AmbienteDoXml(tpAmbResp));
    r.emplace_back("CNFe_VersaoAplicativo", verAplic);
    r.emplace_back("CNFe_CodigoStatus", cStat.empty() ? "0" : cStat);
    r.emplace_back("CNFe_Motivo", xMotivo);
    if (temUF) r.emplace_back("CNFe_UF", cUF);
    r.emplace_back("CNFe_CodigoMensagem", codigoMensagem.empty() ? "0" : codigoMensagem);
    r.emplace_back("CNFe_Mensagem", mensagem);
    r.emplace_back("CNFe_Recibo", recibo);
    r.emplace_back("CNFe_Protocolo", protocolo);
    if (!protocoloOutro.empty()) r.emplace_back("CNFe_ProtocoloOutroDocumento", protocoloOutro);
    return r;
}

Pares MotorNFe::StatusServico() {
    static const std::vector<const char*> numericas = {"CNFe_Ambiente", "CNFe_CodigoStatus", "CNFe_UF",
                                                       "CNFe_TempoMedio"};
    const nfexml::CertificadoA1* cert = nullptr;
    const std::string erro = Certificado(cert);
    if (!erro.empty()) return Falha(erro, numericas);
    std::string base;
    const std::string semEndereco = EnderecoSefaz(base);
    if (!semEndereco.empty()) return Falha(semEndereco, numericas);
    const bool homologacao = Config("CNFe_Ambiente") != "0";
    const ClienteSefaz& sefaz = Sefaz(base, *cert);
    const ServicosSefaz& ws = ServicosDoLeiaute(Leiaute310());
    const RespostaSoap resp =
        sefaz.Chamar(ws.status, ws.metodoStatus,
                     "<consStatServ versao=\"" + std::string(ws.versao) + "\"" + kNs + "><tpAmb>" +
                         (homologacao ? "2" : "1") + "</tpAmb><cUF>" + CodigoIbgeDaUF(Config("CNFe_UF")) +
                         "</cUF><xServ>STATUS</xServ></consStatServ>");
    if (!resp.erro.empty()) return Falha(resp.erro, numericas);
    xmlNodePtr ret = resp.Elemento("retConsStatServ");
    if (!ret) return Falha("Resposta da SEFAZ sem retConsStatServ", numericas);
    bool temUF = false;
    const std::string cUF = Filho(ret, "cUF", &temUF);
    Pares r = {{"CNFe_Retorno_ShortString", ""}};
    r.emplace_back("CNFe_Ambiente", AmbienteDoXml(Filho(ret, "tpAmb")));
    r.emplace_back("CNFe_VersaoAplicativo", Filho(ret, "verAplic"));
    r.emplace_back("CNFe_CodigoStatus", Filho(ret, "cStat"));
    r.emplace_back("CNFe_Motivo", Filho(ret, "xMotivo"));
    // A SEFAZ answer without cUF is passed on as it came: the reply then lacks CNFe_UF.
    if (temUF) r.emplace_back("CNFe_UF", cUF);
    r.emplace_back("CNFe_DataHoraRetorno", DataHoraDoXml(Filho(ret, "dhRecbto")));
    const std::string tMed = Filho(ret, "tMed");
    r.emplace_back("CNFe_TempoMedio", tMed.empty() ? "0" : tMed);
    r.emplace_back("CNFe_Observacao", Filho(ret, "xObs"));
    return r;
}

Pares MotorNFe::ExtractArquivoPFX(const Comando& c) {
    std::string serie, senha, caminho;
    for (const auto& [n, v] : c.pares) {
        if (n == "CNFe_NSerie_certificado") serie = v;
        if (n == "CNFe_Senha_certificado") senha = v;
        if (n == "CNFe_Path_Certificado") caminho = v;
    }
    std::error_code e;
    std::string arquivo = caminho;
    if (fs::is_directory(caminho, e)) {
        arquivo = (fs::path(caminho) / ("cd_" + serie + ".pfx")).string();
        // The certificate store of this machine is the folder: the file of that serial number.
        if (!fs::exists(arquivo, e))
            for (const auto& f : fs::directory_iterator(caminho, e)) {
                if (f.path().extension() != ".pfx") continue;
                nfexml::CertificadoA1 c1;
                if (nfexml::LerPkcs12(f.path().string(), senha, c1).empty() && c1.serie == serie) {
                    arquivo = f.path().string();
                    break;
                }
            }
    }
    nfexml::CertificadoA1 cert;
    std::string erro = nfexml::LerPkcs12(arquivo, senha, cert);
    if (erro.empty()) erro = nfexml::ConferirValidade(cert, Agora());
    if (erro.empty() && !serie.empty() && serie != cert.serie)
        erro = "O número de série do certificado (" + cert.serie + ") difere do informado (" + serie + ")";
    if (!erro.empty()) return {{"CNFe_Retorno_ShortString", erro}};
    return {{"CNFe_Retorno_ShortString", ""},
            {"CNFe_NSerie_certificado", cert.serie},
            {"CNFe_Emissao_certificado", nfexml::DataLocal(cert.emissao)},
            {"CNFe_Validade_certificado", nfexml::DataLocal(cert.validade)},
            {"CNFe_Senha_certificado", senha},
            {"CNFe_Nome_Certificado", fs::path(arquivo).filename().string()},
            {"CNFe_MD5_Certificado", cert.md5},
            {"CNFe_Path_Certificado", arquivo},
            {"CNFe_CNPJCPF", cert.cnpj},
            {"CNFe_Titular_certificado", cert.titular}};
}

namespace {

// The XML of an access key: the module's export file first, then the engine's own.
std::string ArquivoDaChave(const std::string& pasta, const std::string& chave) {
    const fs::path candidatos[] = {fs::path(pasta) / "exportacao" / "NFe" / "XML" / (chave + "-NFe.xml"),
                                   fs::path(pasta) / "exportacao" / "NFCe" / "XML" / (chave + "-NFe.xml"),
                                   fs::path(pasta) / "NFe" / (chave + "-nfe.xml")};
    std::error_code e;
    for (const fs::path& p : candidatos)
        if (fs::exists(p, e)) return p.string();
    return std::string();
}

std::string Valor(const Comando& c, const char* chave) {
    for (const auto& [n, v] : c.pares)
        if (n == chave) return v;
    return std::string();
}

}  // namespace

Pares MotorNFe::ImprimirDANFE(const Comando& c) {
    const std::string chave = Valor(c, "CNFe_ChaveNFe");
    const std::string arquivo = ArquivoDaChave(pasta_, chave);
    const std::string documento = modelo65_ ? "NFC-e" : "NF-e";
    if (chave.size() != 44 || arquivo.empty())
        return {{"CNFe_Retorno_ShortString", "XML da " + documento + " " + chave + " não encontrado"}};
    xmlDocPtr doc = xmlReadFile(arquivo.c_str(), nullptr, XML_PARSE_NONET);
    if (!doc) return {{"CNFe_Retorno_ShortString", "XML da NF-e ilegível: " + arquivo}};
    std::shared_ptr<xmlDoc> guarda(doc, xmlFreeDoc);
    // The PDF goes to the DANFE folder; a branch that names a network printer (mode 2) also gets
    // it printed there through CUPS.
    std::error_code e;
    fs::create_directories(fs::path(pasta_) / "DANFE", e);
    const std::string pdf = (fs::path(pasta_) / "DANFE" / (chave + ".pdf")).string();
    const std::string erro = GerarDanfePdf(doc, chave, pdf);
    if (!erro.empty()) return {{"CNFe_Retorno_ShortString", erro}};
    const std::string impressora = Config("CNFe_ImpressoraRede_danfe");
    if (Config("CNFe_Impressao_danfe") == "2" && !impressora.empty()) {
        if (cupsPrintFile(impressora.c_str(), pdf.c_str(), ("DANFE " + chave).c_str(), 0, nullptr) == 0)
            return {{"CNFe_Retorno_ShortString",
                     "Falha ao imprimir o DANFE na impressora " + impressora + ": " + cupsLastErrorString()}};
        return {{"CNFe_Retorno_ShortString", ""}};
    }
    // Printed nowhere: the caller is told which file holds the DANFE, for the user to see it.
    return {{"CNFe_Retorno_ShortString", ""}, {"CNFe_ArquivoDANFE", pdf}};
}

Pares MotorNFe::EnviarEMail(const Comando& c) {
    const std::string para = Valor(c, "CNFe_EMail");
    const std::string chave = Valor(c, "CNFe_ChaveNFe");
    if (para.find('@') == std::string::npos)
        return {{"CNFe_Retorno_ShortString", "Endereço de e-mail inválido: " + para}};
    const std::string arquivo = ArquivoDaChave(pasta_, chave);
    const std::string documento = modelo65_ ? "NFC-e" : "NF-e";
    if (chave.size() != 44 || arquivo.empty())
        return {{"CNFe_Retorno_ShortString", "XML da " + documento + " " + chave + " não encontrado"}};
    ServidorEmail s;
    s.host = Config("CNFe_Servidor_email");
    if (s.host.empty()) return {{"CNFe_Retorno_ShortString", "Servidor de e-mail não configurado"}};
    s.porta = std::atoi(Config("CNFe_Porta_email").c_str());
    if (s.porta <= 0) s.porta = 25;
    s.conexao = std::atoi(Config("CNFe_Tipo_conexao_email").c_str());
    s.usuario = Config("CNFe_Usuario_email");
    s.senha = Config("CNFe_Senha_email");
    s.timeoutMs = Timeout();
    const std::string remetente = s.usuario.find('@') != std::string::npos ? s.usuario : "nfe@" + s.host;
    std::string assunto = Config("CNFe_Assunto_email");
    if (assunto.empty()) assunto = documento + " " + chave;
    std::string texto = Config("CNFe_Mensagem_email");
    if (texto.empty()) texto = "Segue em anexo o XML da " + documento + " de chave " + chave + ".";
    const std::string erro =
        quornfe::EnviarEmail(s, remetente, para, assunto, texto, arquivo, chave + "-nfe.xml");
    return {{"CNFe_Retorno_ShortString", erro}};
}

}  // namespace quornfe
