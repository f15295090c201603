#include "platform/services/sefaz/ServidorSefaz.h"

#include <dirent.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/engines/nfe/Assinatura.h"
#include "platform/engines/nfe/Certificado.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/nfe/Xml.h"
#include "platform/services/sefaz/RegrasSefaz.h"
#include "platform/services/sefaz/RespostaSefaz.h"

namespace mrqservices {
using nfexml::Procurar;

namespace {

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kNomeHomologacao = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

enum class Tipo { Autorizacao, RetAutorizacao, Status, Consulta, Evento };

// One web service: its message (root element and schema), the element of its answer and the
// layout whose version its messages and answers carry.
struct Servico {
    Tipo tipo;
    const char* elemento;
    const char* esquema;
    const char* retorno;
    const char* versao;
};

// The services by name, of layout 4.00 and of layout 3.10.
const std::map<std::string, Servico>& Servicos() {
    static const std::map<std::string, Servico> servicos = {
        {"NFeAutorizacao4", {Tipo::Autorizacao, "enviNFe", "enviNFe_v4.00.xsd", "retEnviNFe", "4.00"}},
        {"NFeRetAutorizacao4",
         {Tipo::RetAutorizacao, "consReciNFe", "consReciNFe_v4.00.xsd", "retConsReciNFe", "4.00"}},
        {"NFeStatusServico4",
         {Tipo::Status, "consStatServ", "consStatServ_v4.00.xsd", "retConsStatServ", "4.00"}},
        {"NFeConsultaProtocolo4",
         {Tipo::Consulta, "consSitNFe", "consSitNFe_v4.00.xsd", "retConsSitNFe", "4.00"}},
        {"NFeRecepcaoEvento4",
         {Tipo::Evento, "envEvento", "envEventoCancNFe_v1.00.xsd", "retEnvEvento", "4.00"}},
        {"NfeAutorizacao", {Tipo::Autorizacao, "enviNFe", "enviNFe_v3.10.xsd", "retEnviNFe", "3.10"}},
        {"NfeRetAutorizacao",
         {Tipo::RetAutorizacao, "consReciNFe", "consReciNFe_v3.10.xsd", "retConsReciNFe", "3.10"}},
        {"NfeStatusServico2",
         {Tipo::Status, "consStatServ", "consStatServ_v3.10.xsd", "retConsStatServ", "3.10"}},
        {"NfeConsulta2", {Tipo::Consulta, "consSitNFe", "consSitNFe_v3.10.xsd", "retConsSitNFe", "3.10"}},
        {"RecepcaoEvento", {Tipo::Evento, "envEvento", "envEventoCancNFe_v1.00.xsd", "retEnvEvento", "3.10"}},
    };
    return servicos;
}

std::string VerAplic(const std::string& versao) {
    return "SEFAZ-TESTE-" + versao;
}

std::string Texto(int cStat) {
    static const std::map<int, std::string> textos = {
        {100, "Autorizado o uso da NF-e"},
        {101, "Cancelamento de NF-e homologado"},
        {103, "Lote recebido com sucesso"},
        {104, "Lote processado"},
        {105, "Lote em processamento"},
        {107, "Serviço em Operação"},
        {108, "Serviço Paralisado Momentaneamente (curto prazo)"},
        {109, "Serviço Paralisado sem Previsão"},
        {110, "Uso Denegado"},
        {128, "Lote de Evento Processado"},
        {135, "Evento registrado e vinculado a NF-e"},
        {150, "Autorizado o uso da NF-e, autorização fora de prazo"},
        {204, "Rejeição: Duplicidade de NF-e"},
        {205, "Rejeição: NF-e está denegada na base de dados da SEFAZ"},
        {213, "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"},
        {215, "Rejeição: Falha no schema XML"},
        {217, "Rejeição: NF-e não consta na base de dados da SEFAZ"},
        {222, "Rejeição: Protocolo de Autorização de Uso difere do cadastrado"},
        {225, "Rejeição: Falha no Schema XML da NFe"},
        {252, "Rejeição: Ambiente informado diverge do Ambiente de recebimento"},
        {297, "Rejeição: Assinatura difere do calculado"},
        {394, "Rejeição: Nota Fiscal sem a informação do QR-Code"},
        {464, "Rejeição: Parâmetro Hash no QR-Code diverge do calculado"},
        {301, "Uso Denegado: Irregularidade fiscal do emitente"},
        {302, "Uso Denegado: Irregularidade fiscal do destinatário"},
        {502,
         "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
         "correspondentes"},
        {539, "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso"},
        {573, "Rejeição: Duplicidade de Evento"},
        {598,
         "Rejeição: NF-e emitida em ambiente de homologação com Razão Social do destinatário diferente de "
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
        {610, "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
    };
    const auto it = textos.find(cStat);
    return it != textos.end() ? it->second : "Rejeição: código " + std::to_string(cStat);
}

std::string Conteudo(xmlNodePtr pai, const char* nome) {
    xmlNodePtr n = pai ? Procurar(pai->children, nome) : nullptr;
    if (!n) return std::string();
    xmlChar* t = xmlNodeGetContent(n);
    std::string r = reinterpret_cast<char*>(t);
    xmlFree(t);
    return r;
}

std::string Atributo(xmlNodePtr n, const char* nome) {
    xmlChar* v = n ? xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome)) : nullptr;
    std::string r = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
    return r;
}

// Whether a node or attribute under `raiz` takes its namespace from one of `declaracoes`.
bool UsaDeclaracao(xmlNodePtr raiz, const std::vector<xmlNsPtr>& declaracoes) {
    const auto de = [&](xmlNsPtr ns) {
        return ns && std::find(declaracoes.begin(), declaracoes.end(), ns) != declaracoes.end();
    };
    for (xmlNodePtr n = raiz; n;) {
        if (n->type == XML_ELEMENT_NODE) {
            if (de(n->ns)) return true;
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                if (de(a->ns)) return true;
        }
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n != raiz && !n->next) n = n->parent;
        if (n == raiz) break;
        n = n->next;
    }
    return false;
}

// The message in a document of its own, away from the envelope's namespaces (they would enter the
// signature's canonical form). The usual message declares its own namespace: it becomes the root
// of the document it came in, without a second copy of a large note. One that takes a namespace
// from the envelope (a prefix declared there) is copied, the namespaces it uses declared on the
// copy's root.
Doc Isolar(Doc env, xmlNodePtr msg) {
    std::vector<xmlNsPtr> doEnvelope;
    for (xmlNodePtr a = msg->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
        for (xmlNsPtr ns = a->nsDef; ns; ns = ns->next) doEnvelope.push_back(ns);
    if (!UsaDeclaracao(msg, doEnvelope)) {
        xmlUnlinkNode(msg);
        xmlFreeNode(xmlDocSetRootElement(env.get(), msg));
        return env;
    }
    Doc copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
    xmlNodePtr raiz = copia ? xmlDocCopyNode(msg, copia.get(), 1) : nullptr;
    if (!raiz) return Doc(nullptr, xmlFreeDoc);
    xmlDocSetRootElement(copia.get(), raiz);
    return copia;
}

// A connection that its client keeps open holds its worker, and the end of the server with it,
// until the keep-alive time runs out (5 s): the connections accepted on the server's port (this
// process's sockets whose own port it is and that have a peer) stop receiving, and each worker
// closes its connection as a server does after a keep-alive time (TLS close_notify, then FIN).
void EncerrarConexoes(int porta) {
    DIR* pasta = porta > 0 ? opendir("/proc/self/fd") : nullptr;
    if (!pasta) return;
    while (const dirent* e = readdir(pasta)) {
        const int fd = std::atoi(e->d_name);
        if (fd <= 2 || fd == dirfd(pasta)) continue;
        sockaddr_in local{}, remoto{};
        socklen_t nLocal = sizeof local, nRemoto = sizeof remoto;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &nLocal) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == porta &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&remoto), &nRemoto) == 0)
            shutdown(fd, SHUT_RD);
    }
    closedir(pasta);
}

std::string Agora() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[40];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
    return b;
}

std::string TpAmb(const std::string& ambiente) {
    return ambiente == "producao" ? "1" : "2";
}

// tpAmb, verAplic, cStat and xMotivo, the opening of every answer.
void Cabecalho(xmlNodePtr pai, const std::string& ambiente, const std::string& versao, int cStat,
               const std::string& xMotivo) {
    Campo(pai, "tpAmb", TpAmb(ambiente));
    Campo(pai, "verAplic", VerAplic(versao));
    Campo(pai, "cStat", std::to_string(cStat));
    Campo(pai, "xMotivo", xMotivo);
}

std::string CodigoUF(const std::string& chave) {
    return chave.size() >= 2 ? chave.substr(0, 2) : "35";
}

}  // namespace

ServidorSefaz::ServidorSefaz(const std::string& cert, const std::string& chave, const std::string& ac,
                             std::string esquemas)
    : servidor_(cert.c_str(), chave.c_str(), ac.c_str()), esquemas_(std::move(esquemas)) {
    nfexml::IniciarXmlSec();
    // Replies leave in more than one write; Nagle would hold them for the client's delayed ACK.
    servidor_.set_tcp_nodelay(true);
    // A client keeps its connection from note to note, as the real services allow.
    servidor_.set_keep_alive_max_count(100);
    std::string nomes;
    for (const auto& [nome, servico] : Servicos()) nomes += (nomes.empty() ? "" : "|") + nome;
    servidor_.Post(
        "/(homologacao|producao)/(" + nomes + ")",
        [this](const httplib::Request& req, httplib::Response& res) {
            const std::string resposta = Atender(req.matches[1], req.matches[2], req.body, req.remote_port);
            if (resposta.empty()) {
                RespostaSefaz erro(req.matches[2]);
                Campo(erro.Resultado(), "erro", "Mensagem SOAP inválida");
                res.status = 400;
                res.set_content(erro.Xml(), "application/soap+xml; charset=utf-8");
                return;
            }
            res.set_content(resposta, "application/soap+xml; charset=utf-8");
        });
}

ServidorSefaz::~ServidorSefaz() {
    parar();
}

int ServidorSefaz::iniciar(int porta) {
    if (!servidor_.is_valid()) return -1;
    porta_ = porta == 0 ? servidor_.bind_to_any_port("127.0.0.1")
                        : (servidor_.bind_to_port("127.0.0.1", porta) ? porta : -1);
    if (porta_ <= 0) return porta_;
    thread_ = std::thread([this] { servidor_.listen_after_bind(); });
    while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return porta_;
}

void ServidorSefaz::parar() {
    {
        std::lock_guard<std::mutex> l(mutex_);
        parando_ = true;
    }
    acordar_.notify_all();
    servidor_.stop();
    EncerrarConexoes(porta_);
    if (thread_.joinable()) thread_.join();
}

std::string ServidorSefaz::endereco(const std::string& ambiente) const {
    return "https://localhost:" + std::to_string(porta_) + "/" + ambiente + "/";
}

void ServidorSefaz::cenario(const CenarioSefaz& c) {
    std::lock_guard<std::mutex> l(mutex_);
    padrao_ = c;
}

void ServidorSefaz::conferencias(bool ligadas) {
    std::lock_guard<std::mutex> l(mutex_);
    conferencias_ = ligadas;
}

bool ServidorSefaz::Conferindo() const {
    std::lock_guard<std::mutex> l(mutex_);
    return conferencias_;
}

void ServidorSefaz::Conferir(xmlDocPtr doc, xmlNodePtr assinado, const std::string& cnpj, std::string& erro,
                             std::string& cnpjCertificado) const {
    if (!Conferindo()) {
        erro.clear();
        cnpjCertificado = cnpj;
        return;
    }
    std::shared_ptr<X509> assinante;
    erro = nfexml::Verificar(doc, assinado, &assinante);
    cnpjCertificado = assinante ? nfexml::CnpjDoCertificado(assinante.get()) : std::string();
}

void ServidorSefaz::csc(const std::string& idToken, const std::string& csc) {
    std::lock_guard<std::mutex> l(mutex_);
    const size_t i = idToken.find_first_not_of('0');
    cscs_[i == std::string::npos ? std::string() : idToken.substr(i)] = csc;
}

// The QR code of a consumer note checked against the note, with the CSCs SEFAZ was given.
Rejeicao ServidorSefaz::QRCode(xmlNodePtr raiz, xmlNodePtr ide) const {
    xmlNodePtr no = Procurar(raiz, "qrCode");
    xmlNodePtr digest = Procurar(raiz, "DigestValue");
    const NotaDoQRCode nota{Atributo(Procurar(raiz, "infNFe"), "Id").substr(3),
                            Conteudo(ide, "tpAmb"),
                            Conteudo(ide, "tpEmis"),
                            Conteudo(ide, "dhEmi"),
                            Conteudo(Procurar(raiz, "ICMSTot"), "vNF"),
                            digest ? nfexml::Conteudo(digest) : std::string()};
    std::map<std::string, std::string> cscs;
    {
        std::lock_guard<std::mutex> l(mutex_);
        cscs = cscs_;
    }
    return ConferirQRCode(no ? nfexml::Conteudo(no) : std::string(), nota, cscs);
}

void ServidorSefaz::cenarioDaNota(int numero, const CenarioSefaz& c) {
    std::lock_guard<std::mutex> l(mutex_);
    porNota_[numero] = c;
}

std::vector<RequisicaoSefaz> ServidorSefaz::requisicoes() const {
    std::lock_guard<std::mutex> l(mutex_);
    return requisicoes_;
}

std::set<std::string> ServidorSefaz::autorizadas(const std::string& ambiente) const {
    std::lock_guard<std::mutex> l(mutex_);
    std::set<std::string> r;
    const auto it = chaves_.find(ambiente);
    if (it == chaves_.end()) return r;
    for (const auto& [chave, a] : it->second)
        if (a.Autorizada()) r.insert(chave);
    return r;
}

void ServidorSefaz::Esperar(int ms) {
    std::unique_lock<std::mutex> l(mutex_);
    acordar_.wait_for(l, std::chrono::milliseconds(ms), [this] { return parando_; });
}

std::string ServidorSefaz::Atender(const std::string& ambiente, const std::string& servico,
                                   const std::string& corpo, int portaCliente) {
    Doc env(xmlReadMemory(corpo.data(), static_cast<int>(corpo.size()), nullptr, "UTF-8", XML_PARSE_NONET),
            xmlFreeDoc);
    xmlNodePtr dados = env ? Procurar(xmlDocGetRootElement(env.get()), "nfeDadosMsg") : nullptr;
    xmlNodePtr msg = dados ? dados->children : nullptr;
    while (msg && msg->type != XML_ELEMENT_NODE) msg = msg->next;
    if (!msg) return std::string();
    const Servico& ws = Servicos().at(servico);
    const bool conferir = Conferindo();
    RequisicaoSefaz r{ambiente, servico, {}, 0, portaCliente};
    RespostaSefaz resposta(servico);
    const bool esperada = std::strcmp(reinterpret_cast<const char*>(msg->name), ws.elemento) == 0;
    const Doc isolado = esperada ? Isolar(std::move(env), msg) : Doc(nullptr, xmlFreeDoc);
    xmlNodePtr raiz = isolado ? xmlDocGetRootElement(isolado.get()) : nullptr;
    const std::string erroEsquema = !esperada  ? "elemento " + std::string(ws.elemento) + " esperado"
                                    : !isolado ? "mensagem ilegível"
                                    : conferir ? nfexml::ValidarEsquema(isolado.get(), esquemas_, ws.esquema)
                                    // Unchecked, a batch still needs a note to answer for.
                                    : ws.tipo == Tipo::Autorizacao && !Procurar(raiz, "infNFe")
                                        ? "NFe esperada"
                                        : std::string();
    const std::string versao = ws.versao;
    xmlNodePtr ret = nullptr;
    if (!erroEsquema.empty()) {
        // The message is not of the layout: refused with 215 in the service's reply.
        r.cStat = 215;
        ret = resposta.Raiz(ws.retorno, ws.tipo == Tipo::Evento ? "1.00" : versao);
        Cabecalho(ret, ambiente, versao, 215, Texto(215) + " [" + CortadoUtf8(erroEsquema, 200) + "]");
        Campo(ret, "cUF", "35");
        Campo(ret, "dhRecbto", Agora());
    } else {
        switch (ws.tipo) {
            case Tipo::Autorizacao:
                ret = Autorizar(ambiente, versao, raiz, resposta, r);
                break;
            case Tipo::Status:
                ret = Status(ambiente, versao, raiz, resposta);
                break;
            case Tipo::Evento:
                ret = Evento(ambiente, versao, raiz, resposta, r);
                break;
            case Tipo::Consulta:
                ret = Situacao(ambiente, versao, raiz, resposta, r);
                break;
            case Tipo::RetAutorizacao:
                ret = Recibo(ambiente, versao, raiz, resposta);
                break;
        }
    }
    {
        std::lock_guard<std::mutex> l(mutex_);
        if (r.cStat == 0) r.cStat = std::atoi(nfexml::Conteudo(Procurar(ret, "cStat")).c_str());
        requisicoes_.push_back(r);
    }
    return resposta.Xml();
}

xmlNodePtr ServidorSefaz::Autorizar(const std::string& ambiente, const std::string& versao, xmlNodePtr envi,
                                    RespostaSefaz& resposta, RequisicaoSefaz& r) {
    xmlNodePtr nfe = Procurar(envi->children, "NFe");
    xmlNodePtr ide = Procurar(nfe, "ide");
    const int numero = std::atoi(Conteudo(ide, "nNF").c_str());
    CenarioSefaz c;
    {
        std::lock_guard<std::mutex> l(mutex_);
        const auto it = porNota_.find(numero);
        c = it != porNota_.end() ? it->second : padrao_;
    }
    if (c.atrasoMs > 0) Esperar(c.atrasoMs);
    xmlNodePtr ret = resposta.Raiz("retEnviNFe", versao);
    // Received for later processing, and never processed.
    const bool emProcessamento = c.cStat == 105;
    Cabecalho(ret, ambiente, versao, emProcessamento ? 103 : 104, Texto(emProcessamento ? 103 : 104));
    if (!c.semUF) Campo(ret, "cUF", Conteudo(ide, "cUF"));
    Campo(ret, "dhRecbto", Agora());
    if (emProcessamento) {
        std::string recibo;
        {
            std::lock_guard<std::mutex> l(mutex_);
            recibo = Conteudo(ide, "cUF") + "1" + std::to_string(1000000000000LL + ++sequencia_).substr(1);
            emProcessamento_[ambiente].insert(recibo);
        }
        r.chave = Atributo(Procurar(nfe, "infNFe"), "Id").substr(3);
        xmlNodePtr infRec = Grupo(ret, "infRec");
        Campo(infRec, "nRec", recibo);
        Campo(infRec, "tMed", "1");
        return ret;
    }
    EscreverProtocolo(ret, Processar(ambiente, versao, nfe, c, r));
    return ret;
}

ServidorSefaz::Protocolo ServidorSefaz::Processar(const std::string& ambiente, const std::string& versao,
                                                  xmlNodePtr nfe, const CenarioSefaz& c, RequisicaoSefaz& r) {
    // The batch is a document of its own already, in the note's namespace: the signature is
    // checked there, as it would be on the note alone.
    xmlNodePtr raiz = nfe;
    xmlNodePtr inf = Procurar(raiz, "infNFe");
    xmlNodePtr ide = Procurar(inf, "ide");
    xmlNodePtr emit = Procurar(inf, "emit");
    xmlNodePtr dest = Procurar(inf, "dest");
    const std::string chave = Atributo(inf, "Id").substr(3);
    r.chave = chave;
    // A consumer note (model 65) may name no recipient; it must carry its QR code.
    const bool nfce = Conteudo(ide, "mod") == "65";
    int cStat = 0;
    std::string motivo;
    const std::string cnpj = Conteudo(emit, "CNPJ");
    std::string erroAssinatura, cnpjCert;
    Conferir(nfe->doc, inf, cnpj, erroAssinatura, cnpjCert);
    const std::string calculada = [&] {
        const std::string dh = Conteudo(ide, "dhEmi");
        std::string k = Conteudo(ide, "cUF") + dh.substr(2, 2) + dh.substr(5, 2) +
                        std::string(14 - std::min<size_t>(14, cnpj.size()), '0') + cnpj +
                        Conteudo(ide, "mod");
        const std::string serie = Conteudo(ide, "serie"), nnf = Conteudo(ide, "nNF");
        k += std::string(3 - std::min<size_t>(3, serie.size()), '0') + serie;
        k += std::string(9 - std::min<size_t>(9, nnf.size()), '0') + nnf;
        return k + Conteudo(ide, "tpEmis") + Conteudo(ide, "cNF") + Conteudo(ide, "cDV");
    }();
    if (!erroAssinatura.empty())
        cStat = 297, motivo = Texto(297) + " [" + erroAssinatura + "]";
    else if (cnpjCert.substr(0, 8) != cnpj.substr(0, 8))
        cStat = 213;
    else if (Conteudo(ide, "tpAmb") != TpAmb(ambiente))
        cStat = 252;
    else if (calculada != chave)
        cStat = 502;
    else if (ambiente == "homologacao" && (dest || !nfce) && Conteudo(dest, "xNome") != kNomeHomologacao)
        cStat = 598;
    else if (nfce && !Procurar(raiz, "qrCode"))
        cStat = 394;
    else if (const Rejeicao q = nfce && Conferindo() ? QRCode(raiz, ide) : Rejeicao{}; q.cStat)
        cStat = q.cStat, motivo = q.xMotivo;
    else if (const Rejeicao rn = RegrasDaNota(inf); rn.cStat)
        cStat = rn.cStat, motivo = rn.xMotivo;
    const std::string numero = cnpj + "-" + Conteudo(ide, "serie") + "-" + Conteudo(ide, "nNF");
    std::lock_guard<std::mutex> l(mutex_);
    auto& chaves = chaves_[ambiente];
    auto& numeros = numeros_[ambiente];
    if (cStat == 0) {
        const auto existente = chaves.find(chave);
        const auto mesmoNumero = numeros.find(numero);
        if (existente != chaves.end())
            cStat = 204, motivo = Texto(204) + " [nProt:" + existente->second.prot.nProt + "]";
        else if (mesmoNumero != numeros.end())
            cStat = 539, motivo = Texto(539) + " [chNFe:" + mesmoNumero->second + "]";
        else
            cStat = c.cStat;
    }
    if (motivo.empty()) motivo = c.xMotivo.empty() || cStat != c.cStat ? Texto(cStat) : c.xMotivo;
    const bool comProtocolo = cStat == 100 || cStat == 150 || cStat == 110 || cStat == 301 || cStat == 302;
    Protocolo p{versao, TpAmb(ambiente), VerAplic(versao), chave, Agora(), "", "", cStat, motivo};
    if (comProtocolo)
        p.nProt = "1" + chave.substr(0, 2) + std::to_string(100000000000LL + ++sequencia_).substr(1) + "0";
    if (xmlNodePtr digest = Procurar(raiz, "DigestValue")) p.digVal = nfexml::Conteudo(digest);
    if (comProtocolo) {
        chaves[chave] = Autorizacao{p, {}};
        numeros[numero] = chave;
    }
    r.cStat = cStat;
    return p;
}

void ServidorSefaz::EscreverProtocolo(xmlNodePtr pai, const Protocolo& p) {
    xmlNodePtr prot = Grupo(pai, "protNFe");
    DefinirAtributo(prot, "versao", p.versao);
    xmlNodePtr inf = Grupo(prot, "infProt");
    if (!p.nProt.empty()) DefinirAtributo(inf, "Id", "ID" + p.nProt);
    Campo(inf, "tpAmb", p.tpAmb);
    Campo(inf, "verAplic", p.verAplic);
    Campo(inf, "chNFe", p.chNFe);
    Campo(inf, "dhRecbto", p.dhRecbto);
    if (!p.nProt.empty()) Campo(inf, "nProt", p.nProt);
    if (!p.digVal.empty()) Campo(inf, "digVal", p.digVal);
    Campo(inf, "cStat", std::to_string(p.cStat));
    Campo(inf, "xMotivo", p.xMotivo);
}

xmlNodePtr ServidorSefaz::Status(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                                 RespostaSefaz& resposta) {
    CenarioSefaz c;
    {
        std::lock_guard<std::mutex> l(mutex_);
        c = padrao_;
    }
    if (c.atrasoMs > 0) Esperar(c.atrasoMs);
    xmlNodePtr ret = resposta.Raiz("retConsStatServ", versao);
    Cabecalho(ret, ambiente, versao, c.status, Texto(c.status));
    if (!c.semUF) Campo(ret, "cUF", Conteudo(msg, "cUF"));
    Campo(ret, "dhRecbto", Agora());
    Campo(ret, "tMed", "1");
    return ret;
}

xmlNodePtr ServidorSefaz::Situacao(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                                   RespostaSefaz& resposta, RequisicaoSefaz& r) {
    const std::string chave = Conteudo(msg, "chNFe");
    r.chave = chave;
    std::lock_guard<std::mutex> l(mutex_);
    const auto& chaves = chaves_[ambiente];
    const auto it = chaves.find(chave);
    const int cStat = it == chaves.end()                ? 217
                      : it->second.cancelamento.empty() ? it->second.prot.cStat
                                                        : 101;
    xmlNodePtr ret = resposta.Raiz("retConsSitNFe", versao);
    Cabecalho(ret, ambiente, versao, cStat, Texto(cStat));
    Campo(ret, "cUF", CodigoUF(chave));
    Campo(ret, "dhRecbto", Agora());
    Campo(ret, "chNFe", chave);
    if (it != chaves.end()) EscreverProtocolo(ret, it->second.prot);
    return ret;
}

xmlNodePtr ServidorSefaz::Recibo(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                                 RespostaSefaz& resposta) {
    const std::string recibo = Conteudo(msg, "nRec");
    bool pendente = false;
    {
        std::lock_guard<std::mutex> l(mutex_);
        pendente = emProcessamento_[ambiente].count(recibo) > 0;
    }
    xmlNodePtr ret = resposta.Raiz("retConsReciNFe", versao);
    Campo(ret, "tpAmb", TpAmb(ambiente));
    Campo(ret, "verAplic", VerAplic(versao));
    Campo(ret, "nRec", recibo);
    Campo(ret, "cStat", pendente ? "105" : "106");
    Campo(ret, "xMotivo", pendente ? Texto(105) : "Rejeição: Lote não localizado");
    Campo(ret, "cUF", CodigoUF(recibo));
    Campo(ret, "dhRecbto", Agora());
    return ret;
}

xmlNodePtr ServidorSefaz::Evento(const std::string& ambiente, const std::string& versao, xmlNodePtr env,
                                 RespostaSefaz& resposta, RequisicaoSefaz& r) {
    CenarioSefaz c;
    {
        std::lock_guard<std::mutex> l(mutex_);
        c = padrao_;
    }
    if (c.atrasoMs > 0) Esperar(c.atrasoMs);
    xmlNodePtr inf = Procurar(env, "infEvento");
    const std::string chave = Conteudo(inf, "chNFe");
    r.chave = chave;
    const std::string cnpj = Conteudo(inf, "CNPJ");
    std::string erroAssinatura, cnpjCert;
    Conferir(env->doc, inf, cnpj, erroAssinatura, cnpjCert);
    int cStat = 0;
    std::string motivo, protocolo;
    std::lock_guard<std::mutex> l(mutex_);
    auto& chaves = chaves_[ambiente];
    const auto it = chaves.find(chave);
    if (const Rejeicao re = RegrasDoEvento(inf); re.cStat)
        cStat = re.cStat, motivo = re.xMotivo;
    else if (!erroAssinatura.empty())
        cStat = 297, motivo = Texto(297) + " [" + erroAssinatura + "]";
    else if (cnpjCert.substr(0, 8) != cnpj.substr(0, 8) || chave.substr(6, 8) != cnpj.substr(0, 8))
        cStat = 213;
    else if (Conteudo(inf, "tpAmb") != TpAmb(ambiente))
        cStat = 252;
    else if (it == chaves.end())
        cStat = 217;
    else if (!it->second.Autorizada())
        cStat = 205;
    else if (!it->second.cancelamento.empty())
        cStat = 573, motivo = Texto(573) + " [nProt:" + it->second.cancelamento + "]";
    else if (Conteudo(inf, "nProt") != it->second.prot.nProt)
        cStat = 222;
    else {
        cStat = 135;
        protocolo = "1" + chave.substr(0, 2) + std::to_string(100000000000LL + ++sequencia_).substr(1) + "0";
        it->second.cancelamento = protocolo;
    }
    if (motivo.empty()) motivo = Texto(cStat);
    r.cStat = cStat;
    const std::string orgao = Conteudo(inf, "cOrgao");
    xmlNodePtr ret = resposta.Raiz("retEnvEvento", "1.00");
    Campo(ret, "idLote", Conteudo(env, "idLote"));
    Campo(ret, "tpAmb", TpAmb(ambiente));
    Campo(ret, "verAplic", VerAplic(versao));
    Campo(ret, "cOrgao", orgao);
    Campo(ret, "cStat", "128");
    Campo(ret, "xMotivo", Texto(128));
    xmlNodePtr retEvento = Grupo(ret, "retEvento");
    DefinirAtributo(retEvento, "versao", "1.00");
    xmlNodePtr infRet = Grupo(retEvento, "infEvento");
    Campo(infRet, "tpAmb", TpAmb(ambiente));
    Campo(infRet, "verAplic", VerAplic(versao));
    Campo(infRet, "cOrgao", orgao);
    Campo(infRet, "cStat", std::to_string(cStat));
    Campo(infRet, "xMotivo", motivo);
    Campo(infRet, "chNFe", chave);
    Campo(infRet, "tpEvento", "110111");
    Campo(infRet, "xEvento", "Cancelamento");
    Campo(infRet, "nSeqEvento", "1");
    Campo(infRet, "dhRegEvento", Agora());
    if (!protocolo.empty()) Campo(infRet, "nProt", protocolo);
    return ret;
}

}  // namespace mrqservices
