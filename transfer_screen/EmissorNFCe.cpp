#include "transfer_screen/EmissorNFCe.h"

#include <QFile>
#include <vector>

#include "consumer_fiscal/uClass_NFCe.h"
#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Venda.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/PagamentoHomologacao.h"
#include "transfer_screen/ServicosLancamento.h"

namespace {

constexpr int kCanal = 4;
constexpr int kIconeAviso = 0;
constexpr int kIconeInformacao = 1;
constexpr int kIconeErro = 2;

QString falhaGravarNFCe(const QString& status) {
    return QStringLiteral("Houve erro ao gravar informações da NFC-e: ") + status +
           QStringLiteral("\r\rProcesso completamente abortado");
}

QString falhaGerarXML(const QString& status) {
    return QStringLiteral(
               "Houve erro na geração do arquivo XML contendo os dados da NFC-e. Retorno recebido:\r\r") +
           status + QStringLiteral("\r\rProcesso abortado");
}

QString lerXML(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEmissorNFCe::TEmissorNFCe(TContextoNFCe contexto) : contexto_(std::move(contexto)) {
    Limpa_Registro_NFCELCT(registro_);
}

TEmissorNFCe::~TEmissorNFCe() {
    Encerrar();
}

void TEmissorNFCe::log(const QString& texto) const {
    AddLogFile(texto, contexto_.Tela, QString());
}

TClass_NFCe& TEmissorNFCe::Driver() {
    if (!driver_)
        driver_ = CriarDriver ? CriarDriver(contexto_.Filial)
                              : std::make_unique<TClass_NFCe>(kCanal, QString::number(contexto_.Filial),
                                                              false, false, QString(), false);
    return *driver_;
}

namespace {

// A card payment goes out as the card it was (kind 99 needs a description the sale does not
// have); only a cancellation that rebuilds a lost XML asks for card payments without a brand as
// kind 99.
void gerarNotaPadrao(TClass_NFCe& driver, const TReg_ChaveVenda& chave, const TOpcoesGerarNota& opcoes,
                     TReg_RetornoXML& retorno, QString& status) {
    driver.GerarNota(chave, retorno, opcoes, status);
}

}  // namespace

void TEmissorNFCe::Mostrar_Desfecho() const {
    if (desfecho_.Transmitida && !desfecho_.Texto.isEmpty())
        Mensagem_Aplicacao(desfecho_.Texto, desfecho_.Icone, 0);
}

void TEmissorNFCe::Consolidar_Numero() {
    if (!emitida_ || !ConsolidarNumero) return;
    QString st;
    try {
        st = ConsolidarNumero(registro_.lct_fg, serieNumeracao_, registro_.lct_nota);
    } catch (const std::exception& e) {
        // The sale and its NFC-e are committed whatever happens here: the clerk is told that in
        // words, the database's own failure goes to the log.
        log(QStringLiteral("Processar - Consolida_NFCe: ") + QString::fromUtf8(e.what()));
        Mensagem(0, Texto_FalhaConsolidacao(), kIconeAviso, 0);
        return;
    }
    if (st.isEmpty()) return;
    Mensagem(0,
             QStringLiteral("Ocorreu um erro ao tentar confirmar o número da nota via PHP - ") + st +
                 QStringLiteral(". Continuarei com o lançamento."),
             kIconeAviso, 0);
}

QString TEmissorNFCe::Texto_FalhaConsolidacao() const {
    const QString nota =
        QStringLiteral("NFC-e nº %1 (série %2)").arg(registro_.lct_nota).arg(serieNumeracao_);
    return (autorizada() ? QStringLiteral("A venda foi gravada e a sua %1 foi autorizada pela SEFAZ.")
                         : QStringLiteral("A venda foi gravada com a sua %1."))
               .arg(nota) +
           QStringLiteral(
               " Apenas a liberação da reserva deste número falhou, o que não afeta a venda nem a "
               "NFC-e.\r\rContinuarei com o lançamento.");
}

QString TEmissorNFCe::Imprimir_DANFE() {
    if (!autorizada()) return QString();
    QString status;
    Driver().ImprimirDANFE(chaveNota(), false, false, contexto_.ValorLiquido,
                           contexto_.OpcaoDANFE.trimmed() == QLatin1String("1"), status);
    return status;
}

QString TEmissorNFCe::Enviar_EmailNFe() {
    if (!autorizada()) return QString();
    QString status;
    Driver().EnviarEMail(chaveNota(), contexto_.EmailCliente, status);
    return status;
}

void TEmissorNFCe::Disponibilizar() {
    if (!autorizada()) return;
    QString st;
    if (Dispositivo_Saida(contexto_.Disponibilidade) == 3) {
        // Chosen to go by e-mail: the XML is sent in place of the paper.
        emEspera(QStringLiteral("Enviando e-mail"), [&] { st = Enviar_EmailNFe(); });
    } else {
        st = Imprimir_DANFE();
        if (!st.isEmpty()) {
            // An unavailable printer the printer itself reported ends it quietly; a DANFE that could
            // not be printed is not e-mailed either.
            if (st != QLatin1String("<.NO_MSG.>"))
                Mensagem(0, QStringLiteral("Houve erro ao realizar a impressão do Danfe: ") + st, kIconeErro,
                         0);
            return;
        }
        st = Enviar_EmailNFe();
    }
    // The note stands whatever the mail did: the user is only told. A register without a usable
    // address is told in the driver's own words, which say what to do about it.
    if (st.isEmpty()) return;
    Mensagem(0,
             TClass_NFCe::isEmailCadastro_Ausente(st) ? st : Texto_FalhaEmailXML(QStringLiteral("NFC-e"), st),
             kIconeInformacao, 0);
}

void TEmissorNFCe::emEspera(const QString& texto, const std::function<void()>& passo) {
    if (Espera) Espera(true, texto);
    try {
        passo();
    } catch (...) {
        if (Espera) Espera(false, QString());
        throw;
    }
    if (Espera) Espera(false, QString());
}

bool TEmissorNFCe::autorizada() const {
    return desfecho_.Transmitida && desfecho_.Situacao == kSituacaoNFCeAutorizada;
}

TReg_ChaveNotaTipo TEmissorNFCe::chaveNota() const {
    return {registro_.lct_fg, registro_.lct_nota, registro_.lct_tipo, registro_.lct_serie};
}

void TEmissorNFCe::Encerrar() {
    if (!driver_) return;
    QString status;
    driver_->UnLoadDLL(status);
    driver_.reset();
}

TOpcoesGerarNota TEmissorNFCe::Opcoes_GerarNota(const QString& modeloEmissao, const QString& serieNumeracao) {
    TOpcoesGerarNota o;
    o.Validar = true;
    o.ForcarContingencia = modeloEmissao.trimmed() == QLatin1String("1");
    o.IgnorarContingencia = false;
    o.IndicadorPagamento2 = false;
    o.Assinar = true;
    o.SerieNumeracao = serieNumeracao;
    return o;
}

std::uint8_t TEmissorNFCe::Dispositivo_Saida(const QString& disponibilidade) {
    bool numero = false;
    const int valor = disponibilidade.trimmed().toInt(&numero);
    return !numero || valor < 2 ? 2 : 3;
}

QString TEmissorNFCe::Texto_Desfecho(int situacao, int codigo, const QString& mensagem,
                                     bool avisoAutomatica) {
    // The NF-e situations one below: 0 no answer, 1 authorised, 2 denied, 3 rejected.
    if (situacao >= 1 && situacao <= 4) {
        QString texto = TEmissorNFe::Texto_Desfecho(situacao - 1, codigo, mensagem, avisoAutomatica);
        // A denied NFC-e leaves the transfer's entry waiting too (the NF-e text has no notice there).
        if (avisoAutomatica && situacao == 3) texto += TEmissorNFe::Aviso_TransferenciaAutomatica();
        return texto;
    }
    // SEFAZ settled the number some other way (unknown to it, voided, cancelled): the user must still
    // learn that the note went out without an authorisation, and why.
    return QStringLiteral(
               "Atenção!\r\rA NFC-e foi lançada no sistema Quorvel e transmitida à SEFAZ, que NÃO AUTORIZOU "
               "a emissão desta NFC-e e retornou:\r   - %1 - %2\r\rO DANFE somente poderá ser impresso "
               "após a SEFAZ autorizar a emissão da NFC-e.")
        .arg(codigo)
        .arg(mensagem);
}

QString TEmissorNFCe::Gravar() {
    QString status;
    Driver().InfoNFe_Gravar_Alterar(registro_, status);
    return status;
}

// One payment row per kind of the split with an amount, under the branch's modality of that kind.
QString TEmissorNFCe::Lancar_Pagamentos(const TReg_ChaveVenda& chave) {
    TClass_Venda venda(kCanal);
    QString leitura;
    const QString st =
        PagamentoHomologacao::Lancar(contexto_.Filial, kCanal, venda,
                                     TReg_ChaveNotaVenda{chave.FG, chave.Operacao, chave.Nota, chave.Serie},
                                     contexto_.Pagamentos, leitura);
    if (!leitura.isEmpty()) return leitura;
    return st.isEmpty() ? QString() : falhaGravarNFCe(st);
}

QString TEmissorNFCe::Emitir(const TNotaLancada& nota) {
    if (!nota.CapaVenda) return Mensagem_NaoDisponivel(QStringLiteral("A NFC-e desta operação"));
    // The record is keyed as the sale was stored (without the series switch its rows keep "--"):
    // the document is built from those rows.
    TReg_CapaVenda capa = *nota.CapaVenda;
    serieNumeracao_ = capa.Serie;
    {
        TClass_Venda venda(kCanal);
        const QString lida = venda.ConsultarNota(TClass_Venda::Get_ChaveNotaTipo_ByCapa(capa));
        if (lida == Status::kEof)
            return falhaGravarNFCe(QStringLiteral("a venda %1 não foi encontrada").arg(capa.Nota));
        if (!lida.isEmpty()) return falhaGravarNFCe(lida);
        capa.Serie = venda.Get_RegistroCapa().Serie;
    }
    desfecho_ = TDesfechoNFCe();
    emitida_ = false;
    QString st = Lancar_Pagamentos(capa);
    if (!st.isEmpty()) return st;

    TClass_NFCe& driver = Driver();
    const TReg_PARNFCE parnfce = driver.RegPARNFCE();
    Limpa_Registro_NFCELCT(registro_);
    const TReg_ChaveNotaTipo chave = Converte_ChaveVenda_NFCe(capa);
    registro_.lct_fg = chave.FG;
    registro_.lct_nota = chave.Nota;
    registro_.lct_tipo = chave.Tipo;
    registro_.lct_serie = chave.Serie;
    registro_.lct_situacao = 0;
    registro_.lct_terminal = Nome_Computador();
    registro_.lct_usuario = contexto_.Usuario;
    registro_.lct_vlr_nota = capa.ValorNota;
    registro_.lct_dt_emissao = capa.DataEmissao.date();
    registro_.lct_dest_empresa = capa.Empresa.trimmed().toInt();
    registro_.lct_cod_dest_cliente = capa.Cliente.trimmed().toInt();
    registro_.lct_cliente_nome = contexto_.NomeCliente;
    registro_.lct_cliente_cpf_cnpj = contexto_.CPFCNPJCliente;
    registro_.lct_email_cliente = contexto_.EmailCliente;
    registro_.lct_nfce_chave_seguranca =
        TClass_NFe::Gerar_CodigoNumerico(capa.Hora, DateUtil::textoData(capa.DataEmissao.date()));
    registro_.lct_nfce_versao = TClass_NFCeConfig::Get_VersaoLayout(parnfce.Versao);
    registro_.RespTecnico = parnfce.RespTecnico;
    registro_.CSRT = parnfce.CSRT;
    st = Gravar();
    if (!st.isEmpty()) return falhaGravarNFCe(st);

    driver.Set_DispositivoSaida(Dispositivo_Saida(contexto_.Disponibilidade));
    retornoXML_ = TReg_RetornoXML();
    emEspera(QStringLiteral("Gerando arquivo XML"), [&] {
        if (nota.Familia == 1)
            (GerarNota ? GerarNota : gerarNotaPadrao)(
                driver, capa, Opcoes_GerarNota(contexto_.ModeloEmissao, serieNumeracao_), retornoXML_, st);
    });
    // Without a document there is nothing to send: the whole note is undone with the reason.
    if (st.isEmpty() && retornoXML_.ChaveNFe.isEmpty())
        st = QStringLiteral("A geração não devolveu a chave de acesso da NFC-e");
    if (!st.isEmpty()) {
        log(QStringLiteral("Processar - NFC-e XML: ") + st);
        return falhaGerarXML(st);
    }
    registro_.lct_chave_nfe = retornoXML_.ChaveNFe;
    registro_.lct_xml = lerXML(retornoXML_.XMLFileName);
    registro_.lct_nfce_digest_value = retornoXML_.DigestValue;
    registro_.lct_nfce_qrcode = retornoXML_.QRCODE;
    registro_.HashCSRT = retornoXML_.hashCSRT;
    st = Gravar();
    if (!st.isEmpty()) return falhaGravarNFCe(st);
    emitida_ = true;
    return QString();
}

QString TEmissorNFCe::Transmitir(const TNotaLancada& nota) {
    const QString st = Enviar(nota);
    return st.isEmpty() ? Gravar_Resposta() : st;
}

QString TEmissorNFCe::Enviar(const TNotaLancada&) {
    if (!emitida_) return QString();
    TReg_RetornoEnvio resposta;
    QString status;
    emEspera(QStringLiteral("Transmitindo a NFC-e à SEFAZ"), [&] {
        try {
            Driver().EnviarNFe(resposta, registro_.lct_email_cliente, status);
        } catch (const std::exception& e) {
            // What the engine could not tell is no answer: the note is asked about again.
            status = QString::fromUtf8(e.what());
        }
    });
    Aplicar_RetornoEnvio(registro_, resposta, status, H_D_S(kCanal, contexto_.Filial, 0));
    // The engine rewrote the file with the protocol: the stored XML is the authorised one.
    if (registro_.lct_situacao == kSituacaoNFCeAutorizada)
        registro_.lct_xml = lerXML(retornoXML_.XMLFileName);
    desfecho_.Transmitida = true;
    desfecho_.Situacao = registro_.lct_situacao;
    desfecho_.CodigoMensagem = resposta.CodigoMensagem;
    desfecho_.Mensagem = registro_.lct_last_status;
    desfecho_.Chave = registro_.lct_chave_nfe;
    desfecho_.Protocolo = registro_.lct_protocolo_transmissao;
    desfecho_.Texto = Texto_Desfecho(desfecho_.Situacao, resposta.CodigoMensagem, registro_.lct_last_status,
                                     contexto_.AvisoAutomatica);
    desfecho_.Icone = desfecho_.Situacao == kSituacaoNFCeAutorizada ? kIconeInformacao : kIconeErro;
    return QString();
}

QString TEmissorNFCe::Gravar_Resposta() {
    if (!desfecho_.Transmitida) return QString();
    const QString st = Gravar();
    return st.isEmpty() ? QString() : falhaGravarNFCe(st);
}
