#include "transfer_screen/EmissorNFe.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <optional>

#include "documents/NotaLancada.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/DateUtil.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/NumeroEquipamentoNFe.h"
#include "transfer_screen/PagamentoHomologacao.h"
#include "transfer_screen/ServicosLancamento.h"

namespace {

constexpr int kCanal = 2;
constexpr int kIconeInformacao = 1;
constexpr int kIconeErro = 2;

QString lerTexto(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The purpose (finNFe) the document's XML carries; 0 when it names none.
int finalidadeEnviada(const QString& xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"finNFe")
            return r.readElementText().trimmed().toInt();
    return 0;
}

// A homologation NF-e's number is the branch's own, never the central server's.
bool isHomologacao(const TReg_NFELCT& r) {
    return r.lct_base_oper == 0 && r.lct_tipo == TClass_Venda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe);
}

QString falhaGravar(const QString& status) {
    return QStringLiteral("Houve erro ao gravar informações da NF-e: ") + status +
           QStringLiteral("\r\rProcesso completamente abortado");
}

}  // namespace

TEmissorNFe::TEmissorNFe(TContextoNFe contexto) : contexto_(std::move(contexto)) {
    Limpa_Registro_NFELCT(registro_);
    Instalar_NumeroEquipamentoNFe();
    // An emitter of its own (the NF-e manager's retransmission) confirms through a sale object of
    // its own; the posting run sets the one of its run.
    ConfirmarNumero = [](int filial, int numero, const QString& serie) {
        TClass_Venda venda(kCanal);
        return venda.Set_SequenciaLctoNFe(filial, numero, serie);
    };
}

TEmissorNFe::~TEmissorNFe() {
    Encerrar();
}

QString TEmissorNFe::Disponivel() const {
    return QString();
}

void TEmissorNFe::log(const QString& texto) const {
    AddLogFile(texto, contexto_.Tela, QString());
}

TClass_NFe& TEmissorNFe::Driver() {
    if (!driver_)
        driver_ = CriarDriver ? CriarDriver(contexto_.Filial)
                              : std::make_unique<TClass_NFe>(kCanal, QString::number(contexto_.Filial), false,
                                                             false, false, QString(), false,
                                                             std::make_unique<TClass_NFeConfig>(kCanal));
    return *driver_;
}

void TEmissorNFe::Encerrar() {
    if (!driver_) return;
    QString status;
    driver_->UnloadDLL(status);
    driver_.reset();
}

// The record as it stands; "" or the failure text of this stage.
QString TEmissorNFe::Gravar(const QString& etapa) {
    log(QStringLiteral("Processar - NF-e Gravar ") + etapa);
    QString status;
    Driver().InfoNFe_Gravar_Alterar(registro_, status);
    return status.isEmpty() ? QString() : falhaGravar(status);
}

// The payment rows of a homologation run's split; a note without a split (every transfer) has none.
QString TEmissorNFe::Lancar_Pagamentos(const TNotaLancada& nota) {
    if (!contexto_.Desdobramento || !nota.CapaVenda ||
        !PagamentoHomologacao::Tem_Valores(*contexto_.Desdobramento))
        return QString();
    TClass_Venda venda(kCanal);
    QString leitura;
    const QString st = PagamentoHomologacao::Lancar(contexto_.Filial, venda,
                                                    TClass_Venda::Get_ChaveNota_ByCapa(*nota.CapaVenda),
                                                    *contexto_.Desdobramento, leitura);
    if (st.isEmpty()) return st;
    if (leitura.isEmpty()) return falhaGravar(st);
    // The modalities could not be read: told as a warning, the run stops without a message of its own.
    Mensagem(0, leitura, 0, 0);
    return QStringLiteral("<.NO_MSG.>");
}

bool TEmissorNFe::isNFe_Venda(TOperacaoVenda operacao) {
    switch (operacao) {
        // An M1 agreement note or return on a series the branch issues electronically is an NF-e.
        case TOperacaoVenda::NotaConvenio:
        case TOperacaoVenda::RetornoClienteM1:
        case TOperacaoVenda::RetornoClienteNFe:
        case TOperacaoVenda::NotaConvenioNFe:
        case TOperacaoVenda::HomologacaoNFe:
        case TOperacaoVenda::VendaNFe:
            return true;
        default:
            return false;
    }
}

TDestinoNFe TEmissorNFe::Destino_NFe(const TContextoNFe& c, int cfopNota) {
    TDestinoNFe d;
    const QString ufFilial = c.UFFilial.trimmed().toUpper();
    const QString ufDestino = c.UFDestino.trimmed().toUpper();
    const int porInscricao = Extrai_Digitos(c.InscricaoDestino).isEmpty() ? 1 : 0;
    d.Finalidade = c.DevolucaoCFOP ? 4 : 1;
    d.ConsumidorFinal = porInscricao;
    d.IdDestino = TClass_NFe::Get_IdDestino_ByUF(ufFilial, ufDestino, c.InscricaoDestino, 0);
    if (!c.DevolucaoCFOP || ufDestino == ufFilial) return d;
    // A return across states takes its destination from the note's CFOP; a CFOP that names none
    // keeps the one of the states.
    switch (TClass_NFe::Get_IdDestino_ByCFOP(cfopNota)) {
        case 1:
            d.IdDestino = 1;
            d.ConsumidorFinal = 1;
            d.Consumidor = true;
            break;
        case 2:
            d.IdDestino = 2;
            break;
        default:
            break;
    }
    return d;
}

TEmissorNFe::TNotaNFe TEmissorNFe::Nota_NFe(const TNotaLancada& nota) const {
    TNotaNFe n;
    if (nota.CapaTransferencia) {
        const TReg_ESTLCT1t& capa = *nota.CapaTransferencia;
        TClass_NFe::Get_ChaveNFELCT_Transferencia(capa, n.Chave);
        n.Valor = capa.ValorNota;
        n.Emissao = capa.DataEmissao;
        n.Hora = capa.Hora;
        n.CFOP = capa.NaturezaOperacao;
        n.Destinatario = Codifica_Cliente(contexto_.Convenio, contexto_.Cliente);
        n.Gerar = [&capa](TClass_NFe& d, const TReg_NFELCT& reg, TReg_RetornoXML& xml, QString& st) {
            d.GerarNota(capa, reg, xml, true, false, st);
        };
    } else if (nota.CapaCompra) {
        // Loss notes: the NF-e goes to the note's supplier, who is what the stored record names.
        const TReg_ESTLCT1c& capa = *nota.CapaCompra;
        TClass_NFe::Get_ChaveNFELCT_Compra(capa, n.Chave);
        n.Valor = capa.ValorNota;
        n.Emissao = capa.DataLancamento;
        n.Hora = capa.Hora;
        n.CFOP = capa.NaturezaOperacao;
        n.Destinatario = QString::number(capa.Fornecedor);
        n.Gerar = [&capa](TClass_NFe& d, const TReg_NFELCT& reg, TReg_RetornoXML& xml, QString& st) {
            d.GerarNota(capa, reg, xml, true, true, false, st);
        };
    } else if (const TReg_CapaVenda* v = nota.CapaVenda; v && isNFe_Venda(v->Operacao)) {
        const TReg_ChaveNotaVenda chave = TClass_Venda::Get_ChaveNota_ByCapa(*v);
        n.Chave = TClass_NFe::Get_ChaveNFELCT_Venda(chave);
        n.Valor = v->ValorNota;
        n.Emissao = v->DataEmissao;
        n.Hora = v->Hora;
        n.CFOP = v->NaturezaOperacao;
        n.Destinatario = Codifica_Cliente(contexto_.Convenio, contexto_.Cliente);
        // A return to a consumer of another state under a CFOP of the branch's state goes to a
        // non-contributor (the run's consumer flag, decided with the record).
        n.Gerar = [chave, this](TClass_NFe& d, const TReg_NFELCT& reg, TReg_RetornoXML& xml, QString& st) {
            d.GerarNota(chave, reg, xml, 1, static_cast<std::uint8_t>(reg.lct_presenca_comprador), 4, 0, 0,
                        naoContribuinte_ ? 1 : 0, QString(), st);
        };
    }
    return n;
}

bool TEmissorNFe::Familia_ComNFe(int familia, TOperacaoVenda tipoVenda) {
    return familia == 0 || familia == 2 || (familia == 1 && isNFe_Venda(tipoVenda));
}

QString TEmissorNFe::Emitir(const TNotaLancada& nota) {
    desfecho_ = TDesfechoNFe();
    log(QStringLiteral("Processar - NF-e"));
    const QString pagamentos = Lancar_Pagamentos(nota);
    if (!pagamentos.isEmpty()) return pagamentos;
    const TNotaNFe n = Nota_NFe(nota);
    if (!n.Gerar) return Mensagem_NaoDisponivel(QStringLiteral("A NF-e desta operação"));
    TClass_NFe& driver = Driver();
    log(QStringLiteral("Processar - NF-e Capa"));
    Limpa_Registro_NFELCT(registro_);
    registro_.lct_fg = n.Chave.lct_fg;
    registro_.lct_nota = n.Chave.lct_nota;
    registro_.lct_tipo = n.Chave.lct_tipo;
    registro_.lct_serie = n.Chave.lct_serie;
    registro_.lct_base_oper = n.Chave.lct_base_oper;
    registro_.lct_situacao = 0;
    registro_.lct_terminal = Nome_Computador();
    registro_.lct_usuario = contexto_.Usuario;
    registro_.lct_vlr_nota = n.Valor;
    registro_.lct_dt_emissao = n.Emissao;
    registro_.lct_cod_destinatario = n.Destinatario;
    registro_.lct_tipo_operacao = TClass_NFe::Get_TipoNF_ByCFOP(n.CFOP);
    registro_.lct_chave_seguranca =
        TClass_NFe::Gerar_CodigoNumerico(n.Hora, DateUtil::textoData(n.Emissao.date()));
    registro_.lct_presenca_comprador = 0;
    registro_.lct_tipo_emissao = 1;
    {
        TClass_NFeConfig config(kCanal);
        QString st;
        config.Consultar_ByNum(contexto_.Filial, false, false, st);
        TReg_PARNFE parnfe;
        config.Get_RegPARNFE(parnfe);
        registro_.lct_versao_nfe = TClass_NFeConfig::Get_VersaoLayout(parnfe.Versao);
    }
    const TDestinoNFe destino = Destino_NFe(contexto_, n.CFOP);
    registro_.lct_finalidade_nfe = static_cast<std::uint8_t>(destino.Finalidade);
    registro_.lct_tipo_consumidor = static_cast<std::uint8_t>(destino.ConsumidorFinal);
    registro_.lct_local_destino_operacao = static_cast<std::uint8_t>(destino.IdDestino);
    naoContribuinte_ = destino.Consumidor;
    QString st = Gravar(QStringLiteral("DB.1"));
    if (!st.isEmpty()) return st;
    marco(QStringLiteral("DB.1"));

    if (Espera) Espera(true, QStringLiteral("Gerando arquivo XML"));
    log(QStringLiteral("Processar - NF-e XML"));
    try {
        n.Gerar(driver, registro_, retornoXML_, st);
    } catch (...) {
        if (Espera) Espera(false, QString());
        throw;
    }
    if (Espera) Espera(false, QString());
    if (!st.isEmpty()) {
        log(QStringLiteral("Processar - NF-e Rollback.1: ") + st);
        return QStringLiteral(
                   "Houve erro na geração do arquivo XML contendo os dados da NF-e. Retorno "
                   "recebido:\r\r%1\r\r"
                   "Processo abortado")
            .arg(st);
    }
    registro_.lct_chave_nfe = retornoXML_.ChaveNFe;
    registro_.lct_xml = lerTexto(retornoXML_.XMLFileName);
    // The record says what the document goes as: a return purpose over goods that are not
    // returned goes as a plain note.
    if (const int finalidade = finalidadeEnviada(registro_.lct_xml); finalidade > 0)
        registro_.lct_finalidade_nfe = finalidade;
    registro_.lct_situacao = 0;
    st = Gravar(QStringLiteral("DB.2"));
    if (st.isEmpty()) marco(QStringLiteral("DB.2"));
    return st;
}

int TEmissorNFe::Situacao_Resposta(int codigoMensagem, const QString& protocolo,
                                   const QString& protocoloOutroDocumento) {
    // SEFAZ's authorisation under this key is another document's: this one is refused for good.
    if (!protocoloOutroDocumento.isEmpty()) return 3;
    switch (codigoMensagem) {
        // Nothing came back (a time-out): SEFAZ may well have authorised it.
        case 0:
        case 204:
        case 539:
            return 0;
        default:
            break;
    }
    const int situacao = Get_SituacaoNFCe_ByStatus(codigoMensagem);
    // An authorisation is only as good as its protocol.
    if (situacao == 1 && protocolo.trimmed().isEmpty()) return 0;
    return situacao;
}

QString TEmissorNFe::Texto_Desfecho(int situacao, int codigo, const QString& mensagem, bool avisoAutomatica) {
    QString texto;
    switch (situacao) {
        case 0:
            if (Falha_Comunicacao(codigo, mensagem)) {
                texto =
                    QStringLiteral(
                        "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel, porém a "
                        "comunicação com a SEFAZ falhou e não há confirmação de que a NF-e tenha chegado a "
                        "ela:\r   - %1\r\rEsta NF-e DEVERÁ ser retransmitida através do aplicativo "
                        "\"MRQ446-Gerenciador de NF-e\", opção \"F8-Retransmitir NF-e\".\rO DANFE somente "
                        "poderá ser impresso após o retorno da SEFAZ autorizando a emissão da NF-e")
                        .arg(mensagem.trimmed());
                break;
            }
            texto = QStringLiteral(
                "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel e transmitida à SEFAZ "
                "porém "
                "não houve resposta em tempo hábil referente ao processamento da NF-e. Os motivos podem "
                "estar "
                "relacionados a sobrecarga de operação nos servidores da SEFAZ.\r\rO retorno desta NF-e "
                "DEVERÁ "
                "ser consultado através do aplicativo \"MRQ446-Gerenciador de NF-e\", opção "
                "\"F8-Retransmitir "
                "NF-e\".\rO DANFE somente poderá ser impresso após o retorno da SEFAZ autorizando a emissão "
                "da "
                "NF-e");
            break;
        case 1:
            texto = QStringLiteral(
                "A Nota Fiscal Eletrônica foi processada com sucesso na SEFAZ e seu uso foi "
                "Autorizado.\r\rClique "
                "OK para imprimir/visualizar o DANFE");
            break;
        case 2:
            texto =
                QStringLiteral(
                    "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel e transmitida à "
                    "SEFAZ, "
                    "que DENEGOU a emissão desta NF-e pelo seguinte motivo:\r   - %1 - %2\r\rNeste caso, "
                    "esta "
                    "NF-e DEVE SER CANCELADA no sistema Quorvel pois esta numeração de nota não poderá ser "
                    "reutilizada e não há opção de re-transmissão da nota. Efetue o Cancelamento da NF-e "
                    "através do aplicativo \"MRQ446-Gerenciador de NF-e\", opção \"F9-Cancelar NF-e\"")
                    .arg(codigo)
                    .arg(mensagem);
            break;
        case 3:
            texto =
                QStringLiteral(
                    "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel e transmitida à "
                    "SEFAZ, "
                    "que REJEITOU a emissão desta NF-e pelo seguinte motivo:\r   - %1 - %2\r\rNeste caso há "
                    "duas opções:\r   1) Realizar os ajustes necessários e efetuar a Retransmissão da NF-e à "
                    "SEFAZ até que a emissão da NF-e seja autorizada;\r   2) Efetuar o Cancelamento da NF-e "
                    "no "
                    "sistema Quorvel, inutilizando a numeração desta nota na SEFAZ.\r\rAmbas as opções podem "
                    "ser realizadas via aplicativo \"MRQ446-Gerenciador de NF-e\"")
                    .arg(codigo)
                    .arg(mensagem);
            break;
        default:
            // A number voided at SEFAZ: there is nothing to issue or retransmit.
            texto = QStringLiteral(
                        "Atenção!\r\rA SEFAZ respondeu: %1 - %2\r\rVerifique a situação desta NF-e no "
                        "aplicativo \"MRQ446-Gerenciador de NF-e\"")
                        .arg(codigo)
                        .arg(mensagem);
            break;
    }
    if (avisoAutomatica && (situacao == 0 || situacao == 3)) texto += Aviso_TransferenciaAutomatica();
    return texto;
}

bool TEmissorNFe::Falha_Comunicacao(int codigo, const QString& mensagem) {
    // The engine says "Timeout" when the note went out and the wait for the answer ran out.
    return codigo == 0 && !mensagem.trimmed().isEmpty() &&
           !mensagem.trimmed().startsWith(QLatin1String("Timeout"), Qt::CaseInsensitive);
}

QString TEmissorNFe::Texto_RespostaNaoGravada(int situacao, int codigo, const QString& mensagem,
                                              const QString& falha, bool avisoAutomatica) {
    const QString pendente = QStringLiteral(
        "A NF-e ficou pendente e será completada pela retransmissão através do aplicativo "
        "\"MRQ446-Gerenciador de NF-e\", opção \"F8-Retransmitir NF-e\". Não lance esta nota novamente.");
    if (situacao != 1) {
        QString texto = Texto_Desfecho(situacao, codigo, mensagem, avisoAutomatica);
        return texto +
               QStringLiteral("\r\rA resposta da SEFAZ não pôde ser gravada no sistema Quorvel:\r   - ") +
               falha + QStringLiteral("\r\r") + pendente;
    }
    QString texto =
        QStringLiteral(
            "Atenção!\r\rA Nota Fiscal Eletrônica foi processada com sucesso na SEFAZ e seu uso foi "
            "Autorizado, porém a resposta da SEFAZ não pôde ser gravada no sistema Quorvel:\r   - %1"
            "\r\r%2\rO DANFE somente poderá ser impresso após a retransmissão.")
            .arg(falha, pendente);
    if (avisoAutomatica)
        texto += QStringLiteral(
            "\r\rRetransmita a nota para que a entrada por transferência e o estoque sejam lançados na "
            "filial destino.");
    return texto;
}

QString TEmissorNFe::Texto_DuplicidadeOutroDocumento(const QString& protocolo, const QString& mensagem,
                                                     bool avisoAutomatica) {
    QString texto =
        QStringLiteral(
            "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel e transmitida à SEFAZ, que "
            "já havia AUTORIZADO OUTRO DOCUMENTO com a mesma chave de acesso (protocolo %1), de conteúdo "
            "diferente do desta nota.\r   - 204 - %2\r\rEsta NF-e NÃO ESTÁ AUTORIZADA e não adianta "
            "retransmiti-la com esta numeração. Verifique no aplicativo \"MRQ446-Gerenciador de NF-e\" qual "
            "documento foi autorizado com esta chave antes de emitir a nota novamente.")
            .arg(protocolo, mensagem);
    if (avisoAutomatica) texto += Aviso_TransferenciaAutomatica();
    return texto;
}

QString TEmissorNFe::Aviso_TransferenciaAutomatica() {
    return QStringLiteral(
        "\r\rA nota fiscal de transferência não foi autorizada. Acesse o Gerenciador de NF-e e "
        "retransmita a "
        "nota para que a entrada por transferência e o estoque sejam lançados na filial destino.");
}

// Sends the record's NF-e and stores SEFAZ's answer in it; the outcome the user is to read.
// Sends the NF-e to SEFAZ through the engine; the engine's answer in `resposta`, and its status
// ("" none).
QString TEmissorNFe::Transmitir_SEFAZ(TReg_RetornoEnvio& resposta) {
    TClass_NFe& driver = Driver();
    QString status;
    if (Espera) Espera(true, QStringLiteral("Transmitindo a NF-e à SEFAZ"));
    log(QStringLiteral("Processar - NF-e Enviar"));
    marco(QStringLiteral("Enviando"));
    try {
        driver.EnviarNFe(resposta, status);
    } catch (const std::exception& e) {
        // What the engine could not tell is no answer: the NF-e manager asks again.
        status = QString::fromUtf8(e.what());
    }
    log(QStringLiteral("Processar - NF-e Enviar: ") + status);
    if (Espera) Espera(false, QString());
    marco(QStringLiteral("Resposta"));
    return status;
}

// SEFAZ's answer into the record, before it is stored.
void TEmissorNFe::Registrar_Resposta(const TReg_RetornoEnvio& resposta, const QString& status, int situacao) {
    registro_.lct_recibo = resposta.Recibo;
    registro_.lct_last_status_cod = resposta.CodigoMensagem;
    registro_.lct_last_status =
        resposta.CodigoMensagem == 0 && !status.isEmpty() ? status.left(255) : resposta.Mensagem;
    registro_.lct_situacao = static_cast<std::uint8_t>(situacao);
    // The engine rewrote the file with the protocol: the stored XML is the authorised one. A file
    // that cannot be read back leaves the XML stored before the send, never an empty one. A note
    // refused because its key holds another document keeps the document it sent, never the other's.
    if (situacao == 1 || !resposta.ProtocoloOutroDocumento.isEmpty()) {
        const QString autorizado = lerTexto(retornoXML_.XMLFileName);
        if (!autorizado.isEmpty()) registro_.lct_xml = autorizado;
    }
}

// Stores the record with SEFAZ's answer; "" stored, else why not.
QString TEmissorNFe::Gravar_Resposta(int situacao) {
    log(QStringLiteral("Processar - NF-e Gravar DB.3 - Situacao=%1").arg(situacao));
    // From here on SEFAZ has answered: whatever fails is a failure to keep that answer, told as such.
    QString gravacao;
    try {
        const QDateTime agora = H_D_S(kCanal, contexto_.Filial, 0);
        registro_.lct_dt_processamento = agora;
        registro_.lct_hr_processamento = DateUtil::textoHora(agora.time());
        // The answer goes in whole or not at all: a write broken between its statements must not
        // leave an authorisation without its XML, nor half of one.
        log(QStringLiteral("Processar - NF-e Gravar DB.3"));
        std::optional<PontoTransacao> ponto;
        if (Em_Transacao()) ponto.emplace(kCanal, QStringLiteral("nfe_resposta_sefaz"));
        QString status;
        Driver().InfoNFe_Gravar_Alterar(registro_, status);
        if (status.isEmpty() && ponto) ponto->Confirmar();
        gravacao = status;
    } catch (const std::exception& e) {
        gravacao = QString::fromUtf8(e.what());
    }
    log(QStringLiteral("Processar - NF-e Gravar DB.3: ") + gravacao);
    if (gravacao.isEmpty()) marco(QStringLiteral("DB.3"));
    return gravacao;
}

// The outcome of the transmission as the user is told it.
void TEmissorNFe::Montar_Desfecho(const TReg_RetornoEnvio& resposta, int situacao, const QString& gravacao) {
    desfecho_.Transmitida = true;
    desfecho_.Autorizada = situacao == 1;
    desfecho_.FalhaGravacao = gravacao;
    desfecho_.Situacao = situacao;
    desfecho_.CodigoMensagem = resposta.CodigoMensagem;
    desfecho_.Mensagem = registro_.lct_last_status;
    desfecho_.Chave = registro_.lct_chave_nfe;
    desfecho_.Protocolo = resposta.Protocolo;
    const bool aviso = contexto_.AvisoAutomatica && !contexto_.RetornoClienteImpresso;
    desfecho_.Texto =
        resposta.ProtocoloOutroDocumento.isEmpty()
            ? Texto_Desfecho(situacao, resposta.CodigoMensagem, registro_.lct_last_status, aviso)
            : Texto_DuplicidadeOutroDocumento(resposta.ProtocoloOutroDocumento, registro_.lct_last_status,
                                              aviso);
    desfecho_.Icone = situacao == 1 ? kIconeInformacao : kIconeErro;
}

// The record committed before the send stays as it was, pending: the retransmission asks SEFAZ
// again and stores its answer. Until then nothing here treats the note as answered.
void TEmissorNFe::Desfecho_RespostaNaoGravada(const TReg_RetornoEnvio& resposta, int situacao,
                                              const QString& gravacao) {
    log(QStringLiteral("Processar - NF-e resposta não gravada: ") + gravacao);
    desfecho_.Texto =
        Texto_RespostaNaoGravada(situacao, resposta.CodigoMensagem, registro_.lct_last_status, gravacao,
                                 contexto_.AvisoAutomatica && !contexto_.RetornoClienteImpresso);
    desfecho_.Icone = kIconeErro;
    desfecho_.Situacao = 0;
}

QString TEmissorNFe::Enviar_Registro() {
    TReg_RetornoEnvio resposta;
    const QString status = Transmitir_SEFAZ(resposta);
    const int situacao =
        Situacao_Resposta(resposta.CodigoMensagem, resposta.Protocolo, resposta.ProtocoloOutroDocumento);
    log(QStringLiteral("Processar - NF-e Situacao=%1 cod.mensagem=%2")
            .arg(situacao)
            .arg(resposta.CodigoMensagem));

    const TReg_NFELCT antes = registro_;
    Registrar_Resposta(resposta, status, situacao);
    const QString gravacao = Gravar_Resposta(situacao);
    Montar_Desfecho(resposta, situacao, gravacao);
    if (!gravacao.isEmpty()) {
        Desfecho_RespostaNaoGravada(resposta, situacao, gravacao);
        registro_ = antes;
        return gravacao;
    }
    if (situacao == 1) Exportar_XML();
    return gravacao;
}

// An answer that could not be stored is an outcome like a time-out, not a failure of the run: the
// note and its pending record stand, the user is told (Desfecho) and the retransmission completes it.
QString TEmissorNFe::Transmitir(const TNotaLancada& nota) {
    Enviar_Registro();
    if (contexto_.Operacao == OperacoesNota::Transferencia && nota.CapaTransferencia)
        Confirmar_Numero(*nota.CapaTransferencia);
    log(QStringLiteral("Processar - NF-e - Situacao=%1").arg(desfecho_.Situacao));
    log(QStringLiteral("Processar - NF-e atualizou"));
    return QString();
}

QString TEmissorNFe::Retransmitir(const TReg_NFELCT& chave) {
    desfecho_ = TDesfechoNFe();
    QString status;
    TClass_NFe& driver = Driver();
    driver.InfoNFe_Consultar(chave, status);
    if (status == QStringLiteral("<.EOF.>")) return QStringLiteral("NF-e não encontrada");
    if (!status.isEmpty()) return status;
    driver.Get_RegNFELCT(registro_);
    if (registro_.lct_base_oper > 3) return Mensagem_NaoDisponivel(QStringLiteral("A NF-e desta operação"));
    // Authorised, denied or voided: SEFAZ has settled this number for good.
    if (registro_.lct_situacao == 1 || registro_.lct_situacao == 2 || registro_.lct_situacao == 5)
        return QStringLiteral("A NF-e não está pendente de transmissão (situação %1)")
            .arg(registro_.lct_situacao);
    QString resultado;
    Executar_Transacao([&] {
        // The builder of the record's side, with the buyer presence the record keeps.
        driver.GerarNota_ByNFELCT(registro_, retornoXML_, true,
                                  static_cast<std::uint8_t>(registro_.lct_presenca_comprador), 0, resultado);
        if (!resultado.isEmpty()) return;
        // The same number, date and code give the same key; another key would be a second NF-e.
        if (retornoXML_.ChaveNFe != registro_.lct_chave_nfe) {
            resultado = QStringLiteral("Chave da NFe divergente");
            return;
        }
        resultado = Enviar_Registro();
    });
    // Authorised now: the central server hears that the number was used, as after a first send.
    if (resultado.isEmpty() && desfecho_.Situacao == 1) Confirmar_Registro();
    return resultado;
}

// The authorised XML, with its protocol, where the chain's other programs look for it.
void TEmissorNFe::Exportar_XML() {
    const QString destino = Cria_PastaXML_NFe() + registro_.lct_chave_nfe + QStringLiteral("-NFe.xml");
    QFile::remove(destino);
    QFile arquivo(destino);
    if (arquivo.open(QIODevice::WriteOnly) && arquivo.write(registro_.lct_xml.toUtf8()) >= 0)
        desfecho_.ArquivoXML = destino;
    else
        log(QStringLiteral("Processar - NF-e XML não exportado: ") + destino);
}

// The central server learns that the number was used; its silence does not stop the note.
void TEmissorNFe::Confirmar_Numero(const TReg_ESTLCT1t& capa) {
    Confirmar_Numero(capa.FG, capa.Nota, capa.Serie);
}

void TEmissorNFe::Confirmar_Registro() {
    if (registro_.lct_nota <= 0 || isHomologacao(registro_)) return;
    Confirmar_Numero(registro_.lct_fg, registro_.lct_nota, registro_.lct_serie);
}

void TEmissorNFe::Confirmar_Numero(int filial, int numero, const QString& serie) {
    if (!ConfirmarNumero) return;
    const QString st = ConfirmarNumero(filial, numero, serie);
    if (st.isEmpty()) return;
    desfecho_.Avisos << QStringLiteral("Ocorreu um erro ao tentar confirmar o número da nota via PHP - ") +
                            st + QStringLiteral(". Continuarei com o lançamento.");
}

void TEmissorNFe::Imprimir_DANFE(bool siloPendente) {
    if (desfecho_.Situacao != 1) return;
    struct Descarregar {
        TEmissorNFe* emissor;
        ~Descarregar() {
            try {
                emissor->Encerrar();
            } catch (...) {
            }
        }
    } descarregar{this};
    QString status;
    Driver().ImprimirDANFE(registro_, status);
    if (!status.isEmpty()) {
        Mensagem(0, QStringLiteral("Houve erro ao realizar a impressão do Danfe: ") + status, 2, 0);
        return;
    }
    QStringList resposta;
    Split_RetornoComando(Driver().UltimaResposta(), resposta);
    const QString arquivo = Get_ValorComando(QStringLiteral("CNFe_ArquivoDANFE"), resposta);
    if (!arquivo.isEmpty() && VisualizarDANFE) VisualizarDANFE(arquivo);
    if (siloPendente) return;
    Driver().EnviarEMail(registro_, QString(), status);
    if (!status.isEmpty()) Mensagem(0, Texto_FalhaEmailXML(QStringLiteral("NF-e"), status), 1, 0);
}

void TEmissorNFe::Mostrar_Desfecho(bool texto) const {
    if (!desfecho_.Transmitida) return;
    if (texto) Mensagem_Aplicacao(desfecho_.Texto, desfecho_.Icone, 0);
    for (const QString& aviso : desfecho_.Avisos) Mensagem(0, aviso, 0, 0);
}
