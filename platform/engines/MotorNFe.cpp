/*
 * Runs the engine's text commands one at a time under a mutex: Processar parses each, routes it,
 * logs it and times it. CNFe_SetNFe_Config must succeed before anything else. Block commands then
 * accumulate into doc_ and nfce_, and every block discards the built XML, so that Preparar, shared
 * by AssinarXML, GerarXML and ValidarXML, builds, signs and caches it again. The configuration
 * file and the certificate are read again only when their files change, and the timers summed into
 * tempos_ are reported and cleared by CNFe_TemposInternos.
 */
#include "platform/engines/MotorNFe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engines/Arquivos.h"
#include "platform/engines/ClienteSefaz.h"
#include "platform/engines/LeiauteNFCe310.h"
#include "platform/engines/nfe/Assinatura.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/engines/nfe/Xml.h"

namespace quornfe {
namespace fs = std::filesystem;

namespace {

Pares Ok() {
    return {{"CNFe_Retorno_ShortString", ""}};
}

Pares Erro(const std::string& texto) {
    // An empty error text is never returned, since an empty return text is what marks success.
    return {{"CNFe_Retorno_ShortString", texto.empty() ? "Erro não identificado" : texto}};
}

std::string Mascarado(const Comando& c) {
    std::string r = c.nome;
    // Only these two commands log their pairs; the others, CNFe_SetNFe_Config with its certificate
    // password among them, log only their name.
    if (c.nome == "CNFe_EnviarEMail" || c.nome == "CNFe_ImprimirDANFE")
        for (const auto& [n, v] : c.pares) r += " " + n + "=" + v;
    return r;
}

// Adds the microseconds of its life to a counter.
class Cronometro {
public:
    // A steady clock, so a change of the wall clock does not distort the measure.
    explicit Cronometro(int64_t& total) : total_(total), inicio_(std::chrono::steady_clock::now()) {}
    ~Cronometro() {
        // Added once, in the destructor; the caller ends timing early by destroying it.
        total_ +=
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio_)
                .count();
    }

private:
    int64_t& total_;
    std::chrono::steady_clock::time_point inicio_;
};

}  // namespace

std::time_t MotorNFe::Agora() {
    return std::time(nullptr);
}

MotorNFe::MotorNFe(std::string pasta, std::string nome) : pasta_(std::move(pasta)), nome_(std::move(nome)) {
    // An engine whose name starts with "QuorNFC" is the NFC-e engine (model 65).
    modelo65_ = nome_.rfind("QuorNFC", 0) == 0;
    caminhoLog_ = (fs::path(pasta_) / (nome_ + ".log")).string();
    // xmlsec is set up before any command can sign.
    nfexml::IniciarXmlSec();
}

MotorNFe::~MotorNFe() {
    if (log_ >= 0) ::close(log_);
}

void MotorNFe::Registrar(const std::string& linha) const {
    const std::time_t t = Agora();
    std::tm tm{};
    localtime_r(&t, &tm);
    char hora[16];
    std::strftime(hora, sizeof hora, "%H:%M:%S", &tm);
    std::string texto;
    texto.reserve(linha.size() + 16);
    texto.append(hora).append(" ").append(linha).append("\n");
    // A log taken away (deleted, moved, rotated) is started again at its path, as when it was
    // opened for every line.
    struct stat st {};
    // The open descriptor is compared with the file now at the path by device and inode; a missing
    // file or a different file there closes it.
    if (log_ >= 0 &&
        (::stat(caminhoLog_.c_str(), &st) != 0 || st.st_dev != logDispositivo_ || st.st_ino != logInode_)) {
        ::close(log_);
        log_ = -1;
    }
    if (log_ < 0) {
        // O_APPEND puts every write at the current end, even with other writers on the file.
        log_ = ::open(caminhoLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        // With no log file the line is dropped and the command goes on.
        if (log_ < 0) return;
        if (::fstat(log_, &st) != 0) st = {};
        logDispositivo_ = st.st_dev;
        logInode_ = st.st_ino;
    }
    // One write a line: readers of the file see every line whole at once.
    const char* p = texto.data();
    size_t falta = texto.size();
    while (falta > 0) {
        const ssize_t n = ::write(log_, p, falta);
        // A write interrupted by a signal is tried again; a partial one goes on from where it
        // stopped.
        if (n < 0 && errno == EINTR) continue;
        // Any other failure drops the rest of the line.
        if (n <= 0) break;
        p += n;
        falta -= static_cast<size_t>(n);
    }
}

std::string MotorNFe::Cfg(const std::string& chave) const {
    // QuorNFe.cfg in the engine's folder, read as key=value lines.
    const std::string arquivo = (fs::path(pasta_) / "QuorNFe.cfg").string();
    if (!MesmoArquivo(arquivo, marcaCfg_)) {
        // Keys of the last reading are cleared first, so a file that is gone leaves no keys.
        arquivoCfg_.clear();
        marcaCfg_ = MarcaArquivo();
        // Marked before it is read: a write while reading leaves another mark.
        MarcaArquivo marca;
        const bool existe = MarcarArquivo(arquivo, marca);
        std::ifstream f(arquivo);
        std::string linha;
        while (std::getline(f, linha)) {
            // Lines with CRLF endings lose the CR.
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            // A line without '=' is ignored; the key is all the text before the first '=', spaces
            // included.
            const size_t igual = linha.find('=');
            // The first line of a key is the one that counts.
            if (igual != std::string::npos)
                arquivoCfg_.emplace(linha.substr(0, igual), linha.substr(igual + 1));
        }
        if (existe) marcaCfg_ = marca;
    }
    const auto it = arquivoCfg_.find(chave);
    return it == arquivoCfg_.end() ? std::string() : it->second;
}

std::string MotorNFe::Config(const char* chave) const {
    // Values set by CNFe_SetNFe_Config, distinct from QuorNFe.cfg, which Cfg reads.
    const auto it = config_.find(chave);
    return it == config_.end() ? std::string() : it->second;
}

bool MotorNFe::Leiaute310() const {
    // Only NFC-e engines have a 3.10 path: CNFe_Versao 0 or 1 selects it, 2 and 3 do not.
    return modelo65_ && std::atoi(Config("CNFe_Versao").c_str()) < 2;
}

int MotorNFe::Timeout() const {
    const int t = std::atoi(Config("CNFe_Timeout").c_str());
    // Missing, non-numeric, zero or negative values give 30000.
    return t > 0 ? t : 30000;
}

std::string MotorNFe::EnderecoSefaz(std::string& url) const {
    // Only "0" is production; "1", the other value Configurar accepts, is homologation.
    const bool producao = Config("CNFe_Ambiente") == "0";
    const std::string amb = producao ? "producao" : "homologacao";
    // The per-state key comes first, then the "*" key for every state: ambiente 1 looks up
    // "sefaz.<UF>.homologacao", then "sefaz.*.homologacao".
    url = Cfg("sefaz." + Config("CNFe_UF") + "." + amb);
    if (url.empty()) url = Cfg("sefaz.*." + amb);
    if (url.empty())
        return "Endereço da SEFAZ não configurado para " + Config("CNFe_UF") +
               (producao ? " (produção)" : " (homologação)") + " em QuorNFe.cfg";
    // The base always ends in a slash.
    if (url.back() != '/') url += '/';
    return std::string();
}

std::string MotorNFe::Processar(const char* texto) {
    // One command at a time: all the member state below is shared between commands.
    std::lock_guard<std::mutex> l(mutex_);
    int64_t decorrido = 0;
    // Held in an optional so it can be stopped before decorrido is read, ahead of the return.
    std::optional<Cronometro> cronometro(std::in_place, decorrido);
    // A block's pairs go straight into the block; every other command reads them as a list.
    std::string_view pares;
    Comando c = LerComando(texto, &pares);
    const Definicao* bloco = c.nome.empty() ? nullptr : Definicao_(c.nome);
    // A name with no block definition is parsed again in full, its pairs as a list.
    if (!bloco && !c.nome.empty()) c = LerComando(texto);
    Pares r;
    if (c.nome.empty())
        r = Erro("Comando inválido: o texto não começa por \"@#@CNFe_Comando=\"");
    else if (c.nome == "CNFe_SetNFe_Config")
        r = Configurar(c);
    else if (!configurado_)
        r = Erro("Motor NF-e não configurado: envie CNFe_SetNFe_Config antes de " + c.nome);
    else if (bloco)
        r = Bloco(c.nome, *bloco, pares);
    else if (c.nome == "CNFe_AssinarXML")
        r = AssinarXML();
    else if (c.nome == "CNFe_GerarXML")
        r = GerarXML();
    else if (c.nome == "CNFe_ValidarXML")
        r = ValidarXML();
    else if (c.nome == "CNFe_EnviarNFe")
        r = EnviarNFe();
    else if (c.nome == "CNFe_StatusServico")
        r = StatusServico();
    else if (c.nome == "CNFe_ExtractArquivoPFX")
        r = ExtractArquivoPFX(c);
    else if (c.nome == "CNFe_ImprimirDANFE")
        r = ImprimirDANFE(c);
    else if (c.nome == "CNFe_EnviarEMail")
        r = EnviarEMail(c);
    else if (c.nome == "CNFe_LerXML")
        r = LerXML(c);
    else if (c.nome == "CNFe_CancelarNFe")
        r = CancelarNFe(c);
    else if (c.nome == "CNFe_TemposInternos")
        r = TemposInternos();
    else
        r = Erro("Comando desconhecido: " + c.nome);
    // Every answer to a send names the note, a failed one too: the module logs each transmission.
    if (c.nome == "CNFe_EnviarNFe" && !chave_.empty()) r.emplace_back("CNFe_ChaveNFe", "NFe" + chave_);
    // Tests may fix the two codes of a send's answer (as engines that answer them differently do);
    // nothing else of SEFAZ's answer can be overridden.
    if (c.nome == "CNFe_EnviarNFe")
        for (auto& [chave, valor] : r)
            if (chave == "CNFe_CodigoStatus" || chave == "CNFe_CodigoMensagem")
                if (const std::string fixo = Cfg("envio." + chave); !fixo.empty()) valor = fixo;
    // The first pair of every reply is taken as the return text, empty for success.
    const std::string& retorno = r.front().second;
    // Block commands are many; only their refusals are worth a line.
    if (!bloco || !retorno.empty()) Registrar(Mascarado(c) + (retorno.empty() ? " -> ok" : " -> " + retorno));
    std::string resposta = EscreverResposta(r);
    // Stops the timer so decorrido holds this command's time; only block commands add it to
    // tempos_.comandos.
    cronometro.reset();
    if (bloco) tempos_.comandos += decorrido;
    return resposta;
}

Pares MotorNFe::TemposInternos() {
    Pares r = Ok();
    r.emplace_back("CNFe_Tempo_Comandos", std::to_string(tempos_.comandos));
    r.emplace_back("CNFe_Tempo_Montagem", std::to_string(tempos_.montagem));
    r.emplace_back("CNFe_Tempo_Assinatura", std::to_string(tempos_.assinatura));
    r.emplace_back("CNFe_Tempo_Esquema", std::to_string(tempos_.esquema));
    r.emplace_back("CNFe_Tempo_Gravacao", std::to_string(tempos_.gravacao));
    // Reading the times clears them, so each call reports what passed since the previous one.
    tempos_ = Tempos();
    return r;
}

Pares MotorNFe::Configurar(const Comando& c) {
    static const char* inteiros[] = {"CNFe_Ambiente",          "CNFe_Versao",    "CNFe_Timeout",
                                     "CNFe_Tipo_certificado",  "CNFe_ProxyPort", "CNFe_Porta_email",
                                     "CNFe_Tipo_conexao_email"};
    std::map<std::string, std::string> cfg;
    for (const auto& [n, v] : c.pares) cfg[n] = v;
    // Cleared before checking, so a rejected configuration leaves the engine unconfigured rather
    // than on the old values.
    configurado_ = false;
    for (const char* k : inteiros) {
        int64_t v = 0;
        // Each of the seven keys must be present and read as an integer.
        if (!cfg.count(k)) return Erro("Configuração sem a chave " + std::string(k));
        if (!LerInteiro(cfg[k], v))
            return Erro("Configuração com valor inválido em " + std::string(k) + ": " + cfg[k]);
    }
    if (cfg["CNFe_Ambiente"] != "0" && cfg["CNFe_Ambiente"] != "1")
        return Erro("Ambiente inválido na configuração: " + cfg["CNFe_Ambiente"]);
    const int64_t versao = std::atoi(cfg["CNFe_Versao"].c_str());
    // Only versions 0 to 3 are accepted.
    if (versao < 0 || versao > 3) return Erro("Versão inválida na configuração: " + cfg["CNFe_Versao"]);
    // The UF is accepted only when CodigoIbgeDaUF knows it.
    if (CodigoIbgeDaUF(cfg["CNFe_UF"]).empty()) return Erro("UF inválida na configuração: " + cfg["CNFe_UF"]);
    config_ = std::move(cfg);
    configurado_ = true;
    return Ok();
}

Pares MotorNFe::Bloco(const std::string& nome, const Definicao& def, std::string_view pares) {
    if (nome == "CNFe_SetNFe_IdNF") {
        // A new document: the builder may run again after a failure.
        doc_ = DocumentoNFe();
        nfce_ = ComplementoNFCe();
        xml_.reset();
        chave_.clear();
        arquivo_.clear();
    }
    // Any block makes the built XML stale, so the next Preparar builds and signs it again.
    xml_.reset();
    texto_.clear();
    quornfe::Bloco b;
    std::string rotulo = nome;
    // Item labels count from one: with two items held, the next is "(item 3)".
    if (nome == "CNFe_SetNFe_Item") rotulo += " (item " + std::to_string(doc_.itens.size() + 1) + ")";
    std::string erro = LerBloco(pares, def, b);
    if (!erro.empty()) erro = rotulo + ": " + erro;
    if (erro.empty()) erro = Conferir(b, rotulo);
    // The note's ambiente must equal the configured one, compared as text.
    if (erro.empty() && nome == "CNFe_SetNFe_IdNF" && b.texto("CNFe_TipoAmbiente") != Config("CNFe_Ambiente"))
        erro = rotulo + ": o ambiente da nota (" + b.texto("CNFe_TipoAmbiente") +
               ") difere do ambiente configurado (" + Config("CNFe_Ambiente") + ")";
    if (!erro.empty()) {
        // Kept in doc_.erros: Preparar refuses to build while any block has failed, and returns
        // the first error.
        doc_.erros.push_back(erro);
        return Erro(erro);
    }
    // An NFC-e block that nfce_ takes is kept there; any other goes to doc_.
    if (!modelo65_ || !nfce_.Adicionar(b)) doc_.Adicionar(std::move(b));
    return Ok();
}

std::string MotorNFe::Certificado(const nfexml::CertificadoA1*& cert) {
    cert = nullptr;
    // Only "0", an A1 file, is accepted.
    if (Config("CNFe_Tipo_certificado") != "0")
        return "Certificado do tipo A3 não é suportado por este motor: configure um certificado A1 (arquivo "
               ".pfx)";
    std::string caminho = Config("CNFe_Path_Certificado");
    if (caminho.empty()) return "Caminho do certificado digital não configurado";
    const std::string nome = Config("CNFe_Nome_Certificado");
    const std::string senha = Config("CNFe_Senha_certificado");
    // Path, name, serial and password joined: a change in any of them reloads the certificate.
    const std::string origem =
        caminho + '\n' + nome + '\n' + Config("CNFe_NSerie_certificado") + '\n' + senha;
    // The file read last time, still the same file: the configured path need not be resolved
    // again (a folder there now, or no longer, names another file or none).
    if (!certificado_ || certificadoOrigem_ != origem ||
        !MesmoArquivo(certificadoArquivo_, certificadoMarca_)) {
        std::error_code e;
        // A folder gets a file name: the configured name, or "cd_<serial>.pfx" when no name is
        // set.
        if (fs::is_directory(caminho, e))
            caminho = (fs::path(caminho) /
                       (nome.empty() ? "cd_" + Config("CNFe_NSerie_certificado") + ".pfx" : nome))
                          .string();
        MarcaArquivo marca;
        // The mark is taken before the read, so a change made during it is seen on a later call.
        const bool marcado = MarcarArquivo(caminho, marca);
        nfexml::CertificadoA1 novo;
        const std::string erro = nfexml::LerPkcs12(caminho, senha, novo);
        // A failed read keeps the previous certificate and its origin, so the next call tries
        // again.
        if (!erro.empty()) return erro;
        certificado_ = std::move(novo);
        certificadoOrigem_ = origem;
        certificadoArquivo_ = caminho;
        certificadoMarca_ = marcado ? marca : MarcaArquivo();
    }
    // Validity is checked on every call against the current time, even for a cached certificate.
    const std::string validade = nfexml::ConferirValidade(*certificado_, Agora());
    if (!validade.empty()) return validade;
    cert = &*certificado_;
    return std::string();
}

std::string MotorNFe::Preparar() {
    // Any failed block blocks the build; its first error is returned each time.
    if (!doc_.erros.empty()) return doc_.erros.front();
    // An XML already built since the last block is reused as it was signed.
    if (xml_) return std::string();
    const nfexml::CertificadoA1* cert = nullptr;
    std::string erro = Certificado(cert);
    if (!erro.empty()) return erro;
    xmlDocPtr doc = nullptr;
    std::string chave;
    {
        Cronometro t(tempos_.montagem);
        erro = modelo65_ ? MontarXmlNFCe(doc_, nfce_, doc, chave)
                         : MontarXml(doc_, std::atoi(Config("CNFe_Orientacao_danfe").c_str()), doc, chave);
    }
    if (!erro.empty()) return erro;
    // A branch still on layout 3.10 gets the note in that layout (the version of its configuration).
    if (Leiaute310()) RebaixarNFCePara310(doc);
    std::shared_ptr<xmlDoc> guarda(doc, xmlFreeDoc);
    // The root's first child is taken as infNFe.
    xmlNodePtr inf = xmlDocGetRootElement(doc)->children;
    // A certificate of another company would sign a note that SEFAZ refuses (213) after the
    // module committed it.
    erro = ConferirTitularDoDocumento(*cert, inf);
    if (!erro.empty()) return erro;
    {
        Cronometro t(tempos_.assinatura);
        erro = nfexml::Assinar(doc, inf, *cert);
    }
    // The NFC-e supplement is added after signing, with the configured token and its id; it also
    // fills retornoNFCe_, which GerarXML returns.
    if (erro.empty() && modelo65_)
        erro =
            SuplementoNFCe(doc, doc_, nfce_, Config("CNFe_Ident_Token"), Config("CNFe_Token"), retornoNFCe_);
    if (!erro.empty()) return erro;
    // xml_ and chave_ change only when every step succeeded; a failure leaves nothing built.
    xml_ = std::move(guarda);
    texto_.clear();
    chave_ = chave;
    return std::string();
}

std::string MotorNFe::ConferirTitularDoDocumento(const nfexml::CertificadoA1& cert, xmlNodePtr infNFe) {
    return nfexml::ConferirTitular(cert,
                                   nfexml::Conteudo(nfexml::Filho(nfexml::Filho(infNFe, "emit"), "CNPJ")));
}

std::string MotorNFe::ArquivoDoDocumento() const {
    // A key K gives <pasta>/NFe/K-nfe.xml.
    return (fs::path(pasta_) / "NFe" / (chave_ + "-nfe.xml")).string();
}

Pares MotorNFe::AssinarXML() {
    const std::string erro = Preparar();
    return erro.empty() ? Ok() : Erro(erro);
}

Pares MotorNFe::GerarXML() {
    const std::string erro = Preparar();
    if (!erro.empty()) return Erro(erro);
    const std::string arquivo = ArquivoDoDocumento();
    bool gravado = false;
    {
        Cronometro t(tempos_.gravacao);
        // The serialized text is cached in texto_ and reused until a block or a new document
        // clears it.
        gravado = Gravar(arquivo, TextoDoDocumento());
    }
    if (!gravado) return Erro("Não foi possível gravar o XML em " + arquivo);
    // arquivo_ is set only once the file is written.
    arquivo_ = arquivo;
    Pares r = Ok();
    r.emplace_back("CNFe_ChaveNFe", chave_);
    r.emplace_back("CNFe_XMLFileName", arquivo);
    if (modelo65_) AcrescentarRetornoNFCe(r);
    return r;
}

const std::string& MotorNFe::TextoDoDocumento() {
    if (texto_.empty()) texto_ = SerializarDoc(xml_.get());
    return texto_;
}

const ClienteSefaz& MotorNFe::Sefaz(const std::string& base, const nfexml::CertificadoA1& certificado) {
    const std::string ca = Cfg("sefaz.ca");
    // The client is rebuilt only when Atende says it does not fit the address, certificate, CA
    // file or timeout.
    if (!sefaz_ || !sefaz_->Atende(base, certificado, ca, Timeout()))
        sefaz_ = std::make_unique<ClienteSefaz>(base, certificado, ca, Timeout());
    return *sefaz_;
}

Pares MotorNFe::ValidarXML() {
    std::string erro = Preparar();
    if (!erro.empty()) return Erro(erro);
    {
        Cronometro t(tempos_.esquema);
        erro = nfexml::ValidarEsquema(xml_.get(), nfexml::PastaEsquemas(pasta_, Cfg("esquemas")),
                                      NFCeLeiaute310(xml_.get()) ? kEsquemaNFe310 : "nfe_v4.00.xsd");
    }
    if (!erro.empty()) return Erro("Rejeição 225: " + erro);
    if (modelo65_ && !(erro = ConferirSuplementoNFCe(xml_.get())).empty()) return Erro(erro);
    // Totals of the layout's rules that the schema cannot see (a document read from a file has no
    // blocks: SEFAZ checks it).
    if (!doc_.total) return Ok();
    // Service items (ISSQN) are totalled apart, in the ISSQN totals.
    int64_t soma = 0;
    for (const quornfe::Bloco& item : doc_.itens)
        if (item.texto("CNFe_ItemServico") != "1") soma += item.valor("CNFe_ValorTotalBruto");
    const int64_t vProd = doc_.total->valor("CNFe_ValorProdutosServico");
    // Both sides are rounded to hundreds of their unit, halves up: 12349 and 12320 both give 123
    // and pass, while 12349 and 12351 give 123 and 124 and fail.
    if ((soma + 50) / 100 != (vProd + 50) / 100)
        return Erro("Rejeição 531: Total do valor dos produtos difere do somatório dos itens");
    const bool saida = doc_.id->inteiro("CNFe_TipoNF") == 1;
    const int64_t destino = doc_.id->inteiro("CNFe_IdDestino") + 1;
    for (const quornfe::Bloco& item : doc_.itens) {
        // The CFOP's first digit: 5 and above must be on an output note, below 5 on an input note.
        const int64_t dir = item.inteiro("CNFe_CFOP") / 1000;
        if (saida != (dir >= 5))
            return Erro("Rejeição 518: CFOP de entrada para NF-e de saída: " + item.texto("CNFe_CFOP"));
        // dir % 4 maps 1 and 5 to 1, 2 and 6 to 2, and 3 and 7 to 3, and the result must equal
        // CNFe_IdDestino + 1: CFOP 6102 needs IdDestino 1.
        if (dir % 4 != destino)
            return Erro("Rejeição 521: CFOP incompatível com o destino da operação: " +
                        item.texto("CNFe_CFOP"));
    }
    return Ok();
}

}  // namespace quornfe
