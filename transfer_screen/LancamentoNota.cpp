#include "transfer_screen/LancamentoNota.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include "customers/uClass_FechConv.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/LancamentoInfoComplNota.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NSU.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Modalidade.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/LancamentoCaixaNota.h"
#include "payments/ParceirosRetorno.h"
#include "payments/VexoPromoCTRL.h"
#include "payments/uClass_ContasReceber.h"
#include "payments/uClass_Diario.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"
#include "transfer_screen/BalancoPerdas.h"
#include "transfer_screen/DocumentoEntregue.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/FalhaReportada.h"
#include "transfer_screen/LancamentoPerdas.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/ProcessamentoNota.h"
#include "transfer_screen/RegrasAntesTransacao.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/SelecaoVendaRetorno.h"
#include "transfer_screen/SupressaoPsico.h"
#include "transfer_screen/TeleEntregaNota.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

namespace R = RegrasProcessar;
namespace Op = OperacoesNota;
namespace Entrega = RegrasEntrega;

const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
const QString kErroDefault = QStringLiteral("--ERRO DEFAULT");

bool filialSC() {
    return ParametrosHost::Texto(ParametroHost::UFFilialLogada).trimmed().toUpper() == QLatin1String("SC");
}

// The NSU row (and the links' key) of the header just posted, by its family.
TReg_NSUSEQ notaNSU(const TDocumentoImpresso& d) {
    TReg_NSUSEQ n;
    n.Nota = d.Numero();
    n.Serie = d.Serie();
    switch (d.Familia) {
        case R::Compra:
            n.Filial = d.ChaveCompra.FG;
            n.BaseOperacao = 1;
            n.TipoNota = TTiposNotaCompra::Get_NumTipo(d.ChaveCompra.Tipo);
            n.Fornecedor = d.ChaveCompra.Fornecedor;
            break;
        case R::Venda:
            n.Filial = d.ChaveVenda.FG;
            n.BaseOperacao = 0;
            n.TipoNota = TTiposNotaVenda::Get_NumTipo(d.ChaveVenda.Operacao);
            break;
        default:
            n.Filial = d.ChaveTransferencia.FG;
            n.BaseOperacao = 2;
            n.TipoNota = TTiposNotaTransf::Get_NumTipo(d.ChaveTransferencia.Tipo);
            break;
    }
    return n;
}

// What the run's outcome in the database means for the note.
TResultadoLancamento resultadoDe(TDesfecho desfecho) {
    switch (desfecho) {
        case TDesfecho::Confirmado:
            return TResultadoLancamento::Lancado;
        case TDesfecho::Parcial:
            return TResultadoLancamento::LancadoEmParte;
        default:
            return TResultadoLancamento::Falhou;
    }
}

}  // namespace

TLancamentoNota::TLancamentoNota(TClass_Transferencia& transferencia, TClass_Produto& produto,
                                 TClass_Venda& venda, TClass_Compra& compra, TTributacaoItem& tributacao,
                                 const TModoInvocacao& modo)
    : transferencia_(transferencia),
      produto_(produto),
      venda_(venda),
      compra_(compra),
      tributacao_(tributacao),
      modo_(modo),
      transferenciaTela_(std::make_unique<TLancamentoTransferencia>(transferencia, produto, venda)),
      emissor_(std::make_unique<TEmissorPapel>()),
      notaTransf_(std::make_unique<TNotaTransferenciaLancada>()),
      capaCompra_(std::make_unique<TReg_ESTLCT1c>()),
      capaVenda_(std::make_unique<TReg_CapaVenda>()),
      documentoImpresso_(std::make_unique<TDocumentoImpresso>()) {
    TLancamentoTransferencia& l = *transferenciaTela_;
    l.Log = [this](const QString& texto) { log(texto); };
    l.Mostrar = [](const QString& texto) { Mensagem(0, texto, 0, 0); };
    l.CalcularImpostos = [this](int cfop) { return Calcular_ImpostosNota(cfop); };
    l.StatusConta = [](int grupo, int conta, bool& caixa, bool& razao, bool& financeiro) {
        QString status;
        TClass_Diario(4).Get_StatusConta(grupo, conta, caixa, razao, financeiro, status);
        return status;
    };
    l.DebitarPontos = [](const QString& empresa, const QString& cliente, int pontos, int& saldo) {
        return TClass_ContasReceber(4, std::uint8_t{0})
            .Debitar_PontuacaoCliente(empresa, cliente, pontos, saldo);
    };
}

TLancamentoNota::~TLancamentoNota() = default;

// The taxes of every line again, as the screen computes them for the note's CFOP (chosen in the
// item's CFOP list when none is), over the entry's tax context.
QString TLancamentoNota::Calcular_ImpostosNota(int cfop) {
    TEstadoLancamento& estado = *estado_;
    if (cfop > 0 && TTributacaoItem::Get_CFOPItem_Selecionado(estado.CFOPItem) <= 0)
        tributacao_.Selecionar_CFOPItem(estado.CFOPItem, QString::number(cfop));
    tributacao_.Garantir_DataLancamento();
    QString status;
    tributacao_.CalcularICMS(estado.Linhas(), status);
    return status;
}

void TLancamentoNota::log(const QString& texto) const {
    AddLogFile(texto, estado_->Dados.Tela, QString());
}

void TLancamentoNota::Marcar_Passo(int passo) {
    passo_ = QStringLiteral("*%1*").arg(passo);
}

TReg_ESTLCT1t& TLancamentoNota::CapaTransferencia() {
    return notaTransf_->Capa;
}

TReg_ChaveCompra TLancamentoNota::EntradaDestino() const {
    return automatica_ ? automatica_->EntradaDestino : TReg_ChaveCompra{};
}

bool TLancamentoNota::Has_Produto_NaLista(const TListaItens& itens, const QString& codigo) {
    const QString c = codigo.trimmed();
    const QString numero = QString::number(c.toLongLong());
    for (const QString& x : {c, numero})
        if (!x.isEmpty() && (itens.Contem_Produto(x) || itens.QtdeProduto_NaFita(x) > 0)) return true;
    return false;
}

QString TLancamentoNota::Protegido(const QString& local, const QString& falha,
                                   const std::function<QString()>& corpo) {
    return Falha_Reportada(estado_->Dados.Tela, local, falha, corpo);
}

QString TLancamentoNota::Checar_EmissorFiscal(TTipoDocumentoFiscal tipo, int operacao, int tipoNota) {
    emissor_ = Criar_EmissorFiscal(tipo);
    emissorNFe_ = dynamic_cast<TEmissorNFe*>(emissor_.get());
    emissorSAT_ = dynamic_cast<TEmissorSAT*>(emissor_.get());
    emissorNFCe_ = dynamic_cast<TEmissorNFCe*>(emissor_.get());
    // Which notes have an NF-e builder is the NF-e issuer's rule; only a sale-side note has an NFC-e
    // builder.
    TOperacaoVenda tipoVenda = TOperacaoVenda::Geral;
    if (R::Get_FamiliaDocumento(operacao) == R::Venda &&
        !TLancamentoVenda::Tipo_Venda(operacao, tipoNota, tipoVenda))
        tipoVenda = TOperacaoVenda::Geral;
    if (emissorNFe_ && !TEmissorNFe::Familia_ComNFe(R::Get_FamiliaDocumento(operacao), tipoVenda))
        return Mensagem_NaoDisponivel(QStringLiteral("A NF-e desta operação"));
    if (emissorNFCe_ && R::Get_FamiliaDocumento(operacao) != R::Venda)
        return Mensagem_NaoDisponivel(QStringLiteral("A NFC-e desta operação"));
    return emissor_->Disponivel();
}

const TEmissorNFe* TLancamentoNota::EmissorNFe() const {
    return emissorNFe_;
}

// ---- the run ----

// Where the run stopped, as the user reads it.
QString TLancamentoNota::Etapa_Interrompida() const {
    return interrupcao_.isEmpty() ? QStringLiteral("uma etapa seguinte") : interrupcao_;
}

// What a run starts from: the entry, no failure and nothing committed.
void TLancamentoNota::Iniciar_Lancamento(TEstadoLancamento& estado) {
    estado_ = &estado;
    falha_ = TFalhaLancamento();
    parteConfirmada_.clear();
    respostaNFeGravada_ = false;
    interrupcao_.clear();
    avisoNumeracao_.clear();
    passo_.clear();
    desdobrada_ = false;
    automatica_.reset();
    transferenciaTela_->NFeReservada = &estado.NFeReservada;
}

std::optional<TReg_DesdobraAux> TLancamentoNota::DesdobramentoValores() const {
    const int operacao = estado_->Operacao();
    if (operacao != Op::HomologacaoNFe && operacao != Op::HomologacaoNFCe) return std::nullopt;
    return estado_->HomologacaoNFCe[1];
}

std::optional<TReg_DesdobraAux> TLancamentoNota::DisponibilidadeNFCe() const {
    if (estado_->Operacao() != Op::HomologacaoNFCe) return std::nullopt;
    return estado_->HomologacaoNFCe[2];
}

std::optional<TReg_DesdobraAux> TLancamentoNota::ModeloEmissaoNFCe() const {
    if (estado_->Operacao() != Op::HomologacaoNFCe) return std::nullopt;
    return estado_->HomologacaoNFCe[0];
}

// The issuers of the note's document, once the entry is checked and gathered.
void TLancamentoNota::Preparar_Emissores() {
    if (!emissor_ || emissor_->Tipo() != estado_->DocumentoFiscal)
        emissor_ = Criar_EmissorFiscal(estado_->DocumentoFiscal);
    Preparar_EmissorNFe();
    Preparar_EmissorSAT();
    Preparar_EmissorNFCe();
}

// What the transaction frame tells the run: its log, a rerun, a failed step, its end.
void TLancamentoNota::Ligar_Processamento(TProcessamentoNota& run) {
    run.Tentativas = Tentativas;
    run.Log = [this](const QString& texto) { log(texto); };
    run.AoRepetir = [this] {
        Devolver_NSU();
        Comecar_Tentativa();
    };
    run.Falhou = [this](const QString& status, const TPassoProcessar& passo) {
        falha_.Status = status;
        falha_.Titulo = passo.Titulo;
        falha_.Icone = passo.Icone;
        falha_.Aplicacao = passo.Aplicacao;
        falha_.Fechar = passo.Fechar;
    };
    run.AposTransacao = [this](TDesfecho desfecho) { Apos_Transacao(resultadoDe(desfecho)); };
    run.CommitGravado = [this] { return Nota_Gravada(); };
}

// A run stopped after a commit: the message that tells what stays, by the document it issued.
void TLancamentoNota::Descrever_LancamentoEmParte() {
    if (emissorSAT_) {
        // The coupon row was committed before the device was asked: the next entry starts anew.
        falha_.MensagemParte = Mensagem_ParteSAT();
        log(QStringLiteral("Processar - Lançamento incompleto: gravado ") + parteConfirmada_);
        return;
    }
    if (emissorNFe_) {
        falha_.MensagemParte = Mensagem_ParteNFe();
        log(QStringLiteral("Processar - Lançamento incompleto: gravado ") + parteConfirmada_);
        if (falha_.Excecao && estado_->Operacao() == Op::Transferencia && !modo_.isModo_PrintNFRetornoCliente())
            Auditar_FalhaNFe();
        return;
    }
    falha_.MensagemParte = Mensagem_ParteGravada();
    log(QStringLiteral("Processar - Lançamento incompleto: gravado ") + parteConfirmada_);
}

// A note on paper or NFC-e stopped after a commit: whether the rest was undone or its commit's
// answer was lost.
QString TLancamentoNota::Mensagem_ParteGravada() const {
    bool restoIncerto = false;
    if (falha_.Excecao) {
        try {
            std::rethrow_exception(falha_.Excecao);
        } catch (const std::exception& e) {
            restoIncerto = isCommitIncerto(e);
        } catch (...) {
        }
    }
    // A transmitted NFC-e still has its outcome shown and its DANFE printed after the run.
    const bool danfe = emissorNFCe_ && emissorNFCe_->Desfecho().Transmitida;
    return restoIncerto
               ? QStringLiteral(
                     "Atenção!\r\r%1 já foi gravada, porém a resposta do banco de dados à confirmação do "
                     "restante se perdeu e não se sabe se ele foi gravado.%2\r\r"
                     "Verifique a nota e a entrada na filial destino antes de lançá-la novamente.")
                     .arg(parteConfirmada_, danfe ? QString() : QStringLiteral(" A nota não será impressa."))
               : QStringLiteral(
                     "Atenção!\r\r%1 já foi gravada, porém o processamento não foi concluído. O restante "
                     "foi desfeito%2.\r\rVerifique a nota antes de lançá-la novamente.")
                     .arg(parteConfirmada_,
                          danfe ? QString() : QStringLiteral(" e a nota não será impressa"));
}

QString TLancamentoNota::Checar_CFOPDevolucao(TEstadoLancamento& estado, const QString& tela) {
    TClass_CFOP cfop(4);
    // The lines of a note share a few CFOPs: each is read once, not once per line.
    QHash<int, bool> lidos;
    auto devolucao = [&](int c) {
        const auto i = lidos.constFind(c);
        return i != lidos.cend() ? *i : *lidos.insert(c, cfop.isCFOPDevolucao(c));
    };
    bool todasDevolucao = false;
    estado.DevolucaoCFOP = false;
    QString status = R::Validar_CFOPDevolucao(
        estado.CFOPsItens(), devolucao, todasDevolucao, [&](const std::exception& e) {
            Mostra_Erro(tela, QString::fromUtf8(e.what()), QStringLiteral("validaCFOPsDevolucao"), e);
        });
    // A note of return CFOPs only is an NF-e of purpose 4 (return).
    estado.DevolucaoCFOP = status.isEmpty() && todasDevolucao;
    if (status.isEmpty()) status = R::Recusa_PerdasDevolucao(estado.Operacao(), todasDevolucao);
    return status;
}

QString TLancamentoNota::Checar_PagamentoQR(TEstadoLancamento& estado) {
    if (estado.Operacao() != Op::RetornoCliente || modo_.isModo_PrintNFRetornoCliente() ||
        estado.RetornoSemVenda || estado.ContextoTributacao.NotaVendaOrigem <= 0)
        return QString();
    TReg_CapaVenda capa;
    QString st = estado.Ler_VendaRetornada(capa);
    TReg_PARCMP modalidade;
    if (st.isEmpty()) {
        TClass_Modalidade leitura(4);
        leitura.Consultar(capa.FG, QString::number(capa.ModalidadePgto), false, st);
        leitura.Get_Registro(modalidade);
    }
    if (st.isEmpty()) st = RegrasAntesTransacao::Recusa_PagamentoQR(modalidade.TecnologiaPagamento);
    return st;
}

QString TLancamentoNota::Validar_VendedoresRetorno(const TEstadoLancamento& estado) {
    if (estado.Operacao() != Op::RetornoCliente) return QString();
    QString codigos;
    QString st = RegrasAntesTransacao::Vendedores_Retorno(estado.Itens(), codigos);
    if (!st.isEmpty() || codigos.isEmpty()) return st;
    TClass_Vendedor vendedores(4);
    QStringList encontrados;
    vendedores.Carrega_Vendedores_Batch(codigos, encontrados, st);
    if (!st.isEmpty() && st != QLatin1String("<.EOF.>")) return st;
    return RegrasAntesTransacao::Conferir_Vendedores(static_cast<int>(codigos.split(u',').size()),
                                                     static_cast<int>(encontrados.size()));
}

// A losses note goes to the branch itself: the typed supplier must be this branch.
QString TLancamentoNota::Checar_DestinoPerdas(const TEstadoLancamento& estado) {
    if (estado.Operacao() != Op::SaidasPerdas) return QString();
    QString status;
    TClass_Fornecedor fornecedor(4);
    fornecedor.Limpa_Registro();
    fornecedor.Consultar(estado.CodigoFornecedor.trimmed(), true, false, true, status);
    TReg_CPACDF registro;
    fornecedor.Get_Registro(registro);
    return RegrasNota::Validar_DestinoPerdas(estado.Operacao(), registro.CNPJ,
                                             ParametrosHost::Texto(ParametroHost::CNPJFilial));
}

QString TLancamentoNota::Validar_Lotes(TEstadoLancamento& estado) {
    if (Lotes) return Lotes()->Validar_Lotes_Informados(estado.Itens());
    TLotesItem lotes(estado.Itens(), modo_);
    TConfigLotes& c = lotes.Config;
    c.Filial = ParametrosHost::FilialLogada();
    c.Operacao = estado.Operacao();
    c.RetornoPorVenda = estado.ContextoTributacao.RetornoPorVenda;
    c.ConsultaPreVenda = ParametrosHost::Ligado(ParametroHost::ConsultaPreVenda);
    c.Parametros = &estado_->Dados.Parametros;
    return lotes.Validar_Lotes_Informados(estado.Itens());
}

// True when the returned sale carries the Pharmalink marker (note block of kind 22 on its issue
// date). A failure is reported and answers false.
bool TLancamentoNota::isRetornoPharmalink(TEstadoLancamento& estado) {
    constexpr int kInfoPharmalink = 22;
    try {
        if (modo_.isModo_PrintNFRetornoClienteMRQ600()) return false;
        TReg_CapaVenda capa;
        if (!estado.Ler_VendaRetornada(capa).isEmpty()) return false;
        TClass_ExportaPBM pbm(1);
        TFiltro_PBM filtro;
        pbm.Set_Filtro_ByCapaVenda(capa, filtro);
        filtro.Operacoes =
            QString::number(TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(kInfoPharmalink));
        filtro.DataInicial = filtro.DataFinal = capa.DataEmissao.toString(QStringLiteral("dd/MM/yyyy"));
        QString st;
        pbm.Carrega_Itens_VdaInf1(filtro, st);
        return st.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(estado_->Dados.Tela, QString::fromUtf8(e.what()), QStringLiteral("isRetornoPharmalink"),
                    e);
        return false;
    }
}

// The run does not cancel a Pharmalink transaction: the clerk chooses to go on without it.
bool TLancamentoNota::Checar_Pharmalink(TEstadoLancamento& estado) {
    if (estado.Operacao() != Op::RetornoCliente || !isRetornoPharmalink(estado)) return true;
    return Pergunta(QStringLiteral(
                        "A venda sendo devolvida foi originada a partir de uma transação Pharmalink. A "
                        "operação Retorno de Cliente não cancela a transação na Pharmalink. Para cancelar "
                        "a transação na Pharmalink, acesse o MRQ420 - Cancelamentos. Deseja continuar "
                        "mesmo assim?"),
                    QStringLiteral("Pharmalink"), false) == 'S';
}

// A refusal before the transaction, as the screen will show it (never when "<.NO_MSG.>"); false.
bool TLancamentoNota::Recusar(const QString& status, const QString& titulo, int icone, bool fechar) {
    falha_.Status = status;
    falha_.Titulo = titulo;
    falha_.Icone = icone;
    falha_.Fechar = fechar;
    return false;
}

// A check of the screen, which showed its own refusal; unset, nothing to check there.
bool TLancamentoNota::Checar_Tela(const std::function<bool()>& checar) {
    return !checar || checar() || Recusar(kNoMsg, QString(), 0, false);
}

// Every check before the transaction, the run's and the screen's, in one order. A refusal of the
// run's is shown as the screen shows it; one of the screen's was shown by the screen.
bool TLancamentoNota::Checar_AntesTransacao() {
    TEstadoLancamento& estado = *estado_;
    const TChecagensTelaLancamento& tela = Tela.Checagens;
    const auto daTela = [this](const std::function<bool()>& checar) { return Checar_Tela(checar); };
    const auto daRun = [this](const QString& status, const QString& titulo, int icone, bool fechar) {
        return status.isEmpty() || Recusar(status, titulo, icone, fechar);
    };
    const QString atencao = QStringLiteral("Atenção");
    if (!daRun(Checar_CFOPDevolucao(estado, estado_->Dados.Tela), QString(), 0, false) ||
        !daTela(tela.DocumentoReferenciado))
        return false;
    Marcar_Passo(0);
    // The entry's fields; a refusal among them is shown with the same caption.
    const int iconeCampos = modo_.isModo_PrintNFRetornoCliente() ? 0 : 2;
    if (!daTela(tela.Campos)) return false;
    QString vendedores;
    try {
        vendedores = Validar_VendedoresRetorno(estado);
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Validar_Campos "), e);
    }
    if (!daRun(vendedores, atencao, iconeCampos, true) || !daTela(tela.NFe) || !daTela(tela.HomologacaoNFCe))
        return false;
    if (!Checar_Pharmalink(estado)) return Recusar(kNoMsg, QString(), 0, false);
    const QString destino = Checar_DestinoPerdas(estado);
    if (!destino.isEmpty()) {
        Recusar(destino, QString(), 0, false);
        falha_.Aplicacao = true;
        return false;
    }
    if (!daTela(tela.NFManuscrita)) return false;
    const int operacao = estado.Operacao();
    if (estado.Itens().Has_ItemMarcado() &&
        (operacao == Op::Transferencia || operacao == Op::SaidasNaoEspecificadas)) {
        Marcar_Passo(1);
        Marcar_Passo(2);
        if (!daTela(tela.InfoPsico)) return false;
    }
    Marcar_Passo(3);
    if (!daRun(Validar_Lotes(estado), QStringLiteral("Validar_Lotes_Informados"), 2, true)) return false;
    Marcar_Passo(4);
    if (tela.Totais) tela.Totais();
    return daTela(tela.InfoComplementares) && daRun(Checar_PagamentoQR(estado), QString(), 0, false) &&
           Checar_Confirmacoes();
}

// The document's issuer, the clerk's confirmation, the delivery, the partners and the release.
bool TLancamentoNota::Checar_Confirmacoes() {
    const TChecagensTelaLancamento& tela = Tela.Checagens;
    const auto daTela = [this](const std::function<bool()>& checar) { return Checar_Tela(checar); };
    const int operacao = estado_->Operacao();
    // A document that cannot be issued is refused before the partners hear of the return: their
    // cancellations are not undone by anything that follows.
    if (!daTela(tela.EmissorFiscal)) return false;
    if (R::Pergunta_Confirmacao(operacao, modo_.isModo_PrintNFConvenio(),
                                modo_.isModo_PrintNFRetornoCliente()) &&
        Pergunta(QStringLiteral("Confirma o processamento?"), QStringLiteral("Processamento"), true) != 'S') {
        falha_.Status = kNoMsg;
        if (tela.Desistencia) tela.Desistencia();
        return false;
    }
    if (operacao <= Op::TransferenciaImobilizado && operacao != Op::SaidasPerdas) {
        Marcar_Passo(5);
        if (!daTela(tela.Entrega)) return false;
    }
    // Payroll credit first, then the card service's partial cancellation, as the partners expect.
    return daTela(tela.CancelamentosParceiros) && daTela(tela.CancelamentoCartao) && daTela(tela.Senha) &&
           daTela(tela.ICMS);
}

TResultadoLancamento TLancamentoNota::Lancar(TEstadoLancamento& estado) {
    Iniciar_Lancamento(estado);
    if (!Checar_AntesTransacao()) return TResultadoLancamento::Falhou;
    if (Tela.Checagens.Preparar) Tela.Checagens.Preparar();
    Preparar_Emissores();
    const int familia = R::Get_FamiliaDocumento(estado.Operacao());
    TProcessamentoNota run;
    Ligar_Processamento(run);
    Comecar_Tentativa();
    TDesfecho desfecho = TDesfecho::Desfeito;
    try {
        desfecho = run.Executar(Passos(familia));
    } catch (...) {
        execucoes_ = run.Execucoes();
        if (run.Desfecho() != TDesfecho::Parcial) throw;
        falha_.Excecao = std::current_exception();
        desfecho = TDesfecho::Parcial;
    }
    execucoes_ = run.Execucoes();
    const TResultadoLancamento resultado = resultadoDe(desfecho);
    if (resultado != TResultadoLancamento::LancadoEmParte) return resultado;
    falha_.Parte = parteConfirmada_;
    interrupcao_ = run.Interrupcao();
    Descrever_LancamentoEmParte();
    return resultado;
}

// The note and its coupon row were committed before the device was asked. A device that refused
// the sale (or never answered) leaves nothing issued: the run is aborted as such. Otherwise the
// coupon row tells whether the device issued the coupon before the later step failed.
QString TLancamentoNota::Mensagem_ParteSAT() const {
    if (emissorSAT_->Comandos_Recusados()) return QStringLiteral("Processo completamente abortado");
    const QString numero = QString::number(documentoImpresso_->Numero());
    const QString etapa = Etapa_Interrompida();
    const std::optional<int> situacao = emissorSAT_->Situacao_Gravada();
    if (situacao == 1)
        return QStringLiteral(
                   "Atenção!\r\rA venda %1 e o seu cupom S@T já foram emitidos, porém o processamento não "
                   "foi "
                   "concluído: falhou %2. O restante foi desfeito e o extrato não será impresso.\r\rNão "
                   "lance "
                   "esta venda novamente: o seu cupom S@T já foi emitido.")
            .arg(numero, etapa);
    if (situacao)
        return QStringLiteral(
                   "Atenção!\r\rA nota %1 e o seu registro S@T já foram gravados, porém o cupom S@T não "
                   "consta "
                   "como emitido: falhou %2.\r\rVerifique a nota e o equipamento S@T antes de lançá-la "
                   "novamente.")
            .arg(numero, etapa);
    return QStringLiteral(
               "Atenção!\r\rA nota %1 e o seu registro S@T já foram gravados, porém o processamento não foi "
               "concluído: falhou %2, e não foi possível verificar se o cupom S@T foi emitido.\r\rVerifique "
               "a "
               "nota e o cupom S@T antes de lançá-la novamente.")
        .arg(numero, etapa);
}

// After a commit whose answer was lost: whether the rows it was to make permanent are there, read by
// the header the run wrote last (the destination's entry once the transfer itself was committed).
std::optional<bool> TLancamentoNota::Nota_Gravada() {
    constexpr int canal = 1;
    const auto chave = [](const QString& tabela, int fg, int tipo, int nota,
                          const int* fornecedor = nullptr) {
        Envia_SQL(QStringLiteral("select 1 from ") + tabela +
                  QStringLiteral(" where lct_fg=:fg and lct_tipo=:tipo and lct_nota=:nota") +
                  (fornecedor ? QStringLiteral(" and lct_cod_forn=:cf") : QString()));
        MapaLinha::Valores v(canal);
        v.inteiro(fg);
        v.inteiro(tipo);
        v.inteiro(nota);
        if (fornecedor) v.inteiro(*fornecedor);
    };
    const auto compra = [&](const TReg_ChaveCompra& c) {
        chave(QStringLiteral("estlct1c"), c.FG, TClass_Compra::Get_NumTipo(c.Tipo), c.Nota, &c.Fornecedor);
    };
    const TDocumentoImpresso& d = *documentoImpresso_;
    if (!parteConfirmada_.isEmpty()) {
        // The transfer and its pre-entry are permanent already; what followed is the destination's
        // entry, when the receiving module named it. Without it nothing tells: the rest stays unknown.
        if (!automatica_ || automatica_->EntradaDestino.Nota <= 0) return std::nullopt;
        compra(automatica_->EntradaDestino);
    } else if (d.Familia == R::Venda) {
        chave(QStringLiteral("estlct1v"), d.ChaveVenda.FG, TClass_Venda::Get_NumTipo(d.ChaveVenda.Operacao),
              d.ChaveVenda.Nota);
    } else if (d.Familia == R::Compra) {
        compra(d.ChaveCompra);
    } else {
        const TReg_ChaveTransf& t = d.ChaveTransferencia;
        chave(QStringLiteral("estlct1t"), t.FG, TClass_Transferencia::Get_NumTipo(t.Tipo), t.Nota);
    }
    return Host_CommitGravado(canal);
}

// What an attempt starts from: a rerun after a conflict posts the same note anew.
void TLancamentoNota::Comecar_Tentativa() {
    rastroCaixa_ = false;
    estornoFidelidade_.reset();
    documento_.clear();
    *notaTransf_ = TNotaTransferenciaLancada();
    notaLancada_ = TNotaLancada();
    if (automatica_) {
        automatica_->PreEntrada = TReg_ChaveCompra();
        automatica_->EntradaDestino = TReg_ChaveCompra();
    }
}

// A commit of the run went through: the result names what it made permanent.
void TLancamentoNota::Publicar_Resultado() const {
    TResultadoModulo& resultado = Resultado_Modulo();
    resultado.Lancado = 1;
    resultado.DocumentoLancado = documento_;
}

// An intermediate commit went through: a later failure leaves `parte` posted. The module that handed
// the request in is told the note is posted, so it learns here what the note served: a failure
// while the note is sent on must not lose that file.
void TLancamentoNota::Confirmar_Parte(const QString& parte) {
    parteConfirmada_ = parte;
    Publicar_Resultado();
    if (modo_.isModo_SolicTransfTOV408() || modo_.isModo_Wyn450_Tov471()) Gravar_PrdsAtendidosTransf();
}

// After the last commit or rollback. Nothing here undoes or fails a committed note.
void TLancamentoNota::Apos_Transacao(TResultadoLancamento resultado) {
    const bool confirmou = resultado != TResultadoLancamento::Falhou;
    if (resultado == TResultadoLancamento::Lancado) Publicar_Resultado();
    const auto seguro = [this](const QString& local, const std::function<void()>& acao) {
        try {
            acao();
        } catch (const std::exception& e) {
            log(QStringLiteral("Processar - ") + local + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            Mostra_Erro(estado_->Dados.Tela, QString::fromUtf8(e.what()), local, e);
        }
    };
    seguro(QStringLiteral("RastroCaixaDiario"), [&] { Rastro_CaixaDiario(confirmou ? 4 : 5); });
    rastroCaixa_ = false;
    if (!confirmou) seguro(QStringLiteral("Devolver_NSU"), [this] { Devolver_NSU(); });
    if (emissorNFe_) {
        seguro(QStringLiteral("NFe"), [&] {
            if (!confirmou) return;
            if (resultado == TResultadoLancamento::Lancado && estado_->Operacao() != Op::Transferencia) {
                log(QStringLiteral("Processar - Atualiza sequenciamento"));
                emissorNFe_->Confirmar_Registro();
            }
            // An authorised NF-e whose run then broke is told once, by the run's own message: the
            // outcome box would promise a DANFE that is not printed.
            emissorNFe_->Mostrar_Desfecho(resultado == TResultadoLancamento::Lancado ||
                                          !emissorNFe_->Desfecho().Autorizada);
            // A denied NF-e is committed but is no document: the host is not told it was posted.
            if (emissorNFe_->Desfecho().Transmitida && emissorNFe_->Desfecho().Situacao == 2 &&
                !modo_.isModo_PrintNFRetornoCliente())
                Resultado_Modulo().Lancado = 0;
        });
        emissor_->Encerrar();
    }
    if (emissorSAT_) emissor_->Encerrar();
    if (emissorNFCe_) Apos_NFCe(confirmou, seguro);
    seguro(QStringLiteral("CancelamentosParceiros"), [&] {
        TCancelamentosParceiros(parceiros_, *estado_, tributacao_.Contexto, modo_, estado_->Dados.Tela)
            .Apos_Transacao(resultado == TResultadoLancamento::Lancado);
    });
    if (Tela.AposTransacao) seguro(QStringLiteral("AposTransacao"), [&] { Tela.AposTransacao(resultado); });
    // The loyalty reversal is marked only with the return it belongs to.
    if (resultado == TResultadoLancamento::Lancado)
        seguro(QStringLiteral("Confirmar_EstornoFidelidade"), [this] { Confirmar_EstornoFidelidade(); });
    else
        estornoFidelidade_.reset();
    if (Tela.Processando) Tela.Processando(false);
}

std::vector<TPassoProcessar> TLancamentoNota::Passos(int familia) {
    std::vector<TPassoProcessar> passos;
    Passos_Automatica(passos, 0);
    // The window goes up once the automatic split has answered: the split may show boxes of its own.
    passos.push_back(Passo_Simples([this] {
        if (Tela.Processando) Tela.Processando(true);
    }));
    passos.push_back({QStringLiteral("Processar - Lancar_Registro_Movimentacao"),
                      QStringLiteral("Processar - Lancar_Registro_Movimentacao: "),
                      QStringLiteral("Lancar_Registro_MovimentacaoXX"),
                      [this, familia] { return Lancar_Capa(familia); }});
    passos.push_back({QString(), QString(), QString(), [this] { return Marka_EstornarVenda(); }, false});
    passos.push_back({QString(), QString(), QStringLiteral("Vínculos entre Notas Fiscais"),
                      [this] { return Lancar_VinculosLctos(); }});
    passos.push_back({QStringLiteral("Processar - Lancar_Registro_MovimentacaoItens"),
                      QStringLiteral("Processar - Lancar_Registro_MovimentacaoItens: "),
                      QStringLiteral("Lancar_Registro_MovimentacaoItensXX"),
                      [this, familia] { return Lancar_Itens(familia); }});
    passos.push_back(Passo_Simples([this] { Lancar_RetornoPromocao(); }));
    if (modo_.isModo_PrintNFRetornoCliente())
        passos.push_back({QString(), QString(), QStringLiteral("SuprimirPsico"), [this] {
                              return estado_->Itens().Has_ItemMarcado() ? SuprimirPsico() : QString();
                          }});
    passos.push_back({QString(), QString(), QStringLiteral("Inf. Complementares / Obs. Fiscais"),
                      [this] { return Lancar_InfoComplementares_ObsFiscais(); }});
    passos.push_back({QString(), QString(), QStringLiteral("Lancar_Entrega: ") + estado_->Dados.TextoEntrega,
                      [this] { return Lancar_Entrega(); }});
    passos.push_back({QString(), QString(), QStringLiteral("Lancar_Caixa_Diario"), [this] {
                          Marcar_Passo(10);
                          return R::Lanca_CaixaDiario(estado_->Operacao()) ? Lancar_Caixa_Diario()
                                                                           : QString();
                      }});
    passos.push_back({QString(), QString(), QStringLiteral("Notas Fechamento Convênio"),
                      [this] { return Lancar_InfoECFs_NotaConvenio(); }});
    passos.push_back(Passo_Simples([this] {
        if (Tela.Processando) Tela.Processando(false);
    }));
    Passos_Automatica(passos, 1);
    // The fiscal stage: what the posted note becomes by its kind of document.
    TPassoProcessar fiscal{QString(), QString(), QStringLiteral("Atenção"),
                           [this] { return emissor_->Emitir(notaLancada_); }};
    fiscal.Aplicacao = emissorNFe_ != nullptr || emissorSAT_ != nullptr || emissorNFCe_ != nullptr;
    passos.push_back(std::move(fiscal));
    Passo_NFCeOrigem(passos);
    Passos_SAT(passos);
    Passos_NFCe(passos);
    Passos_Transmissao(passos, 0);
    Passo_BalancoPerdas(passos);
    Passos_Automatica(passos, 2);
    Passos_Transmissao(passos, 1);
    Passos_Automatica(passos, 3);
    Passos_Transmissao(passos, 2);
    if (modo_.isModo_ReemissaoMRQ445()) {
        TPassoProcessar info{QString(), QString(), QStringLiteral("Informações Complementares Nota"),
                             [this] { return Lancar_TRNINF1_ByStringList(estado_->InfoReemissao); }};
        info.Etapa = QStringLiteral("a gravação das informações complementares da nota");
        passos.push_back(std::move(info));
    }
    // Bookkeeping: once a part of the note is committed it never fails the note (the usage
    // statistics meet other terminals on their row).
    TPassoProcessar estatistica =
        Passo_Simples([this] { Gravar_EstatisticaUso(); },
                      QStringLiteral("a gravação das estatísticas de uso do programa"));
    estatistica.Escrituracao = true;
    estatistica.LogFalha = QStringLiteral("Processar - Gravar_EstatisticaUso: ");
    passos.push_back(std::move(estatistica));
    passos.push_back(Passo_Simples([this] { Passos_Finais(); }));
    return passos;
}

// ---- the header and the lines by family ----

QString TLancamentoNota::Lancar_Capa(int familia) {
    Marcar_Passo(7);
    const TNFeReservada guardado = estado_->NFeReservada;
    QString st;
    if (familia == R::Compra)
        st = Lancar_Registro_MovimentacaoCompra();
    else if (familia == R::Venda)
        st = Lancar_Registro_MovimentacaoVda();
    else
        st = transferenciaTela_->Lancar_Registro_MovimentacaoTrn(estado_->Dados.Entrada, estado_->Itens(),
                                                                 *notaTransf_);
    if (!st.isEmpty()) return st;
    Avisar_Renumeracao(guardado);
    Guardar_CapaLancada(familia);
    return Lancar_NSU_NotaSaida();
}

// Not a failure: the entry's note simply carries the number the numbering found free.
void TLancamentoNota::Avisar_Renumeracao(const TNFeReservada& guardado) {
    const TNFeReservada& agora = estado_->NFeReservada;
    if (guardado.Numero <= 0 || agora.Serie != guardado.Serie || agora.Numero == guardado.Numero) return;
    avisoNumeracao_ = QStringLiteral(
                          "A nota recebeu o número %1: o número %2, reservado na tentativa anterior, foi "
                          "usado por outra nota.")
                          .arg(agora.Numero)
                          .arg(guardado.Numero);
    log(avisoNumeracao_);
}

QString TLancamentoNota::Lancar_Itens(int familia) {
    Marcar_Passo(8);
    const QString st = familia == R::Compra  ? Lancar_Registro_MovimentacaoItensCompra()
                       : familia == R::Venda ? Lancar_Registro_MovimentacaoItensVenda()
                                             : transferenciaTela_->Lancar_Registro_MovimentacaoItens(
                                                   estado_->Dados.Entrada, estado_->Itens(), *notaTransf_);
    if (st.isEmpty()) Preencher_NotaLancada();
    return st;
}

QString TLancamentoNota::Lancar_Registro_MovimentacaoCompra() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The entry's posting moment is taken once from the server clock.
    if (!estado_->DataHoraLancamento.isValid()) estado_->DataHoraLancamento = H_D_S(1, 0, 1);
    const TEntradaVenda& d = estado_->Dados.Entrada;
    TEntradaPerdas e;
    e.Operacao = d.Operacao;
    e.TipoNota = d.TipoNota;
    e.Serie = d.Serie;
    e.Filial = d.FilialLogada;
    e.Fornecedor = d.Fornecedor.toInt();
    e.CFOP = d.CFOPCaixa > 0 ? d.CFOPCaixa : tributacao_.ListaCodigosCFOP().value(0).toInt();
    e.DataHora = estado_->DataHoraLancamento;
    e.Usuario = estado_->Dados.UsuarioLogado;
    e.ValorTotal = d.ValorNota;
    e.NomeOperacao = d.TextoOperacao;
    e.Tela = estado_->Dados.Tela;
    e.NumeroManuscrito = estado_->NumeroManuscrito;
    TLancamentoPerdas perdas(compra_, produto_);
    Preparar_Perdas(perdas);
    perdas.CalcularICMS = [this](TTotaisICMSCompra& totais) {
        const QString status = Calcular_ImpostosNota(0);
        totais = tributacao_.Totais().Compra;
        return status;
    };
    return perdas.Lancar_Registro_MovimentacaoCompra(e, *capaCompra_);
}

void TLancamentoNota::Preparar_Perdas(TLancamentoPerdas& perdas) {
    perdas.NFeReservada = &estado_->NFeReservada;
    perdas.ParteRegistro = estado_->Dados.Entrada.ParteRegistro;
    perdas.RegistroPsico = estado_->Dados.Entrada.RegistroPsico;
    perdas.Farmaceutico = estado_->Dados.Entrada.Farmaceutico;
}

QString TLancamentoNota::Lancar_Registro_MovimentacaoItensCompra() {
    TLancamentoPerdas perdas(compra_, produto_);
    Preparar_Perdas(perdas);
    return perdas.Lancar_Registro_MovimentacaoItensCompra(*capaCompra_, estado_->Itens(),
                                                          estado_->Operacao());
}

std::unique_ptr<TLancamentoVenda> TLancamentoNota::Criar_LancamentoVenda() {
    auto l = std::make_unique<TLancamentoVenda>(venda_, *transferenciaTela_);
    l->NFeReservada = &estado_->NFeReservada;
    l->Log = [this](const QString& texto) { log(texto); };
    return l;
}

QString TLancamentoNota::Lancar_Registro_MovimentacaoVda() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto l = Criar_LancamentoVenda();
    l->CalcularImpostos = transferenciaTela_->CalcularImpostos;
    return l->Lancar_Registro_MovimentacaoVda(estado_->Dados.Entrada, estado_->Itens(), *capaVenda_);
}

QString TLancamentoNota::Lancar_Registro_MovimentacaoItensVenda() {
    return Criar_LancamentoVenda()->Lancar_Registro_MovimentacaoItensVenda(estado_->Dados.Entrada,
                                                                           estado_->Itens(), *capaVenda_);
}

// The posted header as the delivery row, the links and the printing read it.
void TLancamentoNota::Guardar_CapaLancada(int familia) {
    TDocumentoImpresso& doc = *documentoImpresso_;
    doc = TDocumentoImpresso();
    doc.DataLancamento = estado_->DataHoraLancamento;
    doc.Familia = familia;
    if (familia == R::Venda) {
        doc.ChaveVenda = *capaVenda_;
        documento_ = TClass_Venda::Get_ChaveNota(*capaVenda_);
    } else if (familia == R::Compra) {
        doc.ChaveCompra = *capaCompra_;
        documento_.clear();
    } else {
        doc.ChaveTransferencia = notaTransf_->Capa;
        documento_ = notaTransf_->Chave;
    }
}

void TLancamentoNota::Preencher_NotaLancada() {
    TNotaLancada& n = notaLancada_;
    n = estado_->Dados.Nota;
    n.Operacao = estado_->Operacao();
    n.Familia = R::Get_FamiliaDocumento(n.Operacao);
    n.TipoNota = estado_->Dados.Entrada.TipoNota;
    n.CapaTransferencia = n.Familia == R::Transferencia ? &notaTransf_->Capa : nullptr;
    n.CapaCompra = n.Familia == R::Compra ? capaCompra_.get() : nullptr;
    n.CapaVenda = n.Familia == R::Venda ? capaVenda_.get() : nullptr;
    n.Itens = &estado_->Itens();
    n.Parametros = estado_->Dados.Parametros;
    // The transfer header step read its account's options; the other families' headers name theirs.
    if (n.Familia == R::Transferencia) {
        n.PlanoLancaCaixa = notaTransf_->LancaCaixa;
    } else if (R::Lanca_CaixaDiario(n.Operacao)) {
        const bool compra = n.Familia == R::Compra;
        bool caixa = false, geral = false, financeiro = false;
        QString st;
        TClass_Diario(4).Get_StatusConta(compra ? capaCompra_->Grupo : capaVenda_->Grupo,
                                         compra ? capaCompra_->Conta : capaVenda_->Conta, caixa, geral,
                                         financeiro, st);
        n.PlanoLancaCaixa = st.isEmpty() && caixa;
    }
    n.DataHoraLancamento = estado_->DataHoraLancamento;
    n.HoraLancamento = estado_->HoraLancamento;
}

// ---- the records around the note ----

QString TLancamentoNota::Lancar_NSU_NotaSaida() {
    if (!filialSC()) return QString();
    return Protegido(QStringLiteral("Lancar_NSU_NotaSaida"), kErroDefault, [&] {
        TReg_NSUSEQ nota = notaNSU(*documentoImpresso_);
        nota.DataEmissao = estado_->DataHoraLancamento.date();
        nota.HoraEmissao = estado_->HoraLancamento;
        // A new object per note: it reads the series setting when created.
        nsu_ = std::make_unique<TClass_NSU>(4);
        nota.NSU = nsu_->Get_Sequencia_NSU_Lancar(nota.Filial, false);
        QString status;
        nsu_->Inserir(nota, status);
        return status;
    });
}

void TLancamentoNota::Devolver_NSU() {
    // Only a number taken in a transaction of its own needs giving back.
    if (!filialSC() || !nsu_ || !nsu_->isSequenciaObtida()) return;
    QString st;
    nsu_->Rollback_Sequencia_NSU_Lancar(estado_->Dados.Parametros.filial,
                                        modo_.isNotModo_PrintNFRetornoCliente(), st);
    if (!st.isEmpty()) log(QStringLiteral("Processar - NSU: ") + st);
}

// Inside the transaction, after the note header: the loyalty programme takes back the points of
// what is returned.
QString TLancamentoNota::Marka_EstornarVenda() {
    estornoFidelidade_.reset();
    if (estado_->Operacao() != Op::RetornoCliente || modo_.isModo_PrintNFRetornoClienteMRQ600() ||
        !(estado_->Dados.RetornoPorVenda || modo_.isModo_PrintNFRetornoClienteMRQ448()))
        return QString();
    TRetornoParceiros retorno = estado_->Dados.Parceiros;
    retorno.FilialRetorno = capaVenda_->FG;
    retorno.OperacaoRetorno = static_cast<int>(capaVenda_->Operacao);
    retorno.NotaRetorno = capaVenda_->Nota;
    retorno.SerieRetorno = capaVenda_->Serie;
    const QString status = Protegido(QStringLiteral("Marka_EstornarVenda"), kErroDefault, [&] {
        return ParceirosRetorno::Marka_EstornarVenda(retorno, estornoFidelidade_);
    });
    // Shown here with the warning icon; the run then stops without a message of its own.
    if (status.isEmpty() || status == kNoMsg) return status;
    if (Tela.Processando) Tela.Processando(false);
    Mensagem(0, status, 0, 0);
    return kNoMsg;
}

// After the commit: the reversal's log row is marked as posted. The note is committed whatever
// happens here.
void TLancamentoNota::Confirmar_EstornoFidelidade() {
    std::unique_ptr<TObjetoParceiro> estorno = std::move(estornoFidelidade_);
    if (!estorno || modo_.isModo_PrintNFRetornoClienteMRQ600()) return;
    const QString status = Protegido(QStringLiteral("Atualizar_VDAFDL_StatusSistema"), QString(),
                                     [&] { return ParceirosRetorno::Marka_ConfirmarEstorno(*estorno); });
    if (!status.isEmpty()) Mensagem(0, status, 2, 0);
}

QString TLancamentoNota::Lancar_VinculosLctos() {
    return Protegido(
        QStringLiteral("Lancar_VinculosLctos"), QStringLiteral("Processo completamente abortado"), [&] {
            const TReg_NSUSEQ nota = notaNSU(*documentoImpresso_);
            TEntradaVinculos e;
            e.Operacao = estado_->Operacao();
            e.FG = nota.Filial;
            e.Nota = nota.Nota;
            e.Tipo = nota.TipoNota;
            // Links and billing keys are keyed as the header was stored: without the series switch
            // a sale-side header keeps "--", and every reader (the NF-e builder first) looks them up
            // by that key.
            e.Serie = documentoImpresso_->Familia == R::Venda && !venda_.isSerieNaChave()
                          ? QStringLiteral("--")
                          : nota.Serie;
            e.Digitados = estado_->VinculosDigitados;
            e.ModoPrintRetorno = modo_.isModo_PrintNFRetornoCliente();
            e.ModoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
            e.RetornoPorVenda = estado_->ContextoTributacao.RetornoPorVenda;
            TReg_CapaVenda vendaRetornada;
            if (e.Operacao == Op::RetornoCliente && estado_->Ler_VendaRetornada(vendaRetornada).isEmpty())
                e.VendaRetornada = &vendaRetornada;
            e.ModeloPorTipo = ModeloNF_PorTipo;
            std::vector<TVinculoGravar> vinculos;
            QString status = VinculosNota::Montar(e, vinculos);
            if (!status.isEmpty()) return status;
            for (const TVinculoGravar& v : vinculos) {
                TClass_VinculoLcto(2).Add_VinculoLcto(v.Vinculo, v.ProximaSequencia, status);
                if (!status.isEmpty()) return status;
            }
            const TVinculosDigitados& d = estado_->VinculosDigitados;
            if (e.Operacao != Op::NotaConvenio ||
                (d.ChavesFaturamento.isEmpty() && d.ChavesFaturamentoVinculo.isEmpty()))
                return QString();
            return Lancar_ChavesFaturamento(d.ChavesFaturamento, d.ChavesFaturamentoVinculo, e.FG, e.Nota,
                                            e.Tipo, e.Serie);
        });
}

// The promotion reply of a return chosen from its sale; its failure does not stop the run.
void TLancamentoNota::Lancar_RetornoPromocao() {
    if (estado_->Operacao() != Op::RetornoCliente || modo_.isModo_PrintNFRetornoCliente() ||
        modo_.isModo_PrintNFRetornoClienteMRQ600() || !estado_->VendaRetornada())
        return;
    try {
        Retorno_PromocaoCliente(*estado_->VendaRetornada(),
                                SelecaoVendaRetorno::Texto_Sequencias(estado_->SequenciasVenda),
                                estado_->QtdeItens());
    } catch (const std::exception& e) {
        if (isConflitoBloqueio(e) || isTransacaoPerdida(e)) throw;
        // The return stands without the reply; the log keeps why.
        log(QStringLiteral("Processar - RetornoCliente promoção: ") + QString::fromUtf8(e.what()));
    }
}

// A return by cancellation suppresses the returned sale's register rows of its controlled drugs.
QString TLancamentoNota::SuprimirPsico() {
    // The promotion return is issued apart from the sale: the sale's register stays.
    if (modo_.isModo_PrintNFRetornoClienteMRQ600()) return QString();
    return Protegido(QStringLiteral("SuprimirPsico"), kErroDefault, [&] {
        TReg_CapaVenda venda;
        QString status = estado_->Ler_VendaRetornada(venda);
        if (!status.isEmpty()) return status;
        TClass_Psicotropico psico(4);
        return SupressaoPsico::Suprimir(venda, estado_->Itens(), psico);
    });
}

QString TLancamentoNota::Lancar_InfoComplementares_ObsFiscais() {
    return ::Lancar_InfoComplementares_ObsFiscais(notaLancada_);
}

QString TLancamentoNota::Lancar_Entrega(TEstadoLancamento& estado) {
    estado_ = &estado;
    return Lancar_Entrega();
}

QString TLancamentoNota::Lancar_Entrega() {
    Marcar_Passo(9);
    switch (estado_->Dados.TipoEntrega) {
        case Entrega::TeleEntrega:
            return Protegido(QStringLiteral("Lancar_Tele_Entrega"), kErroDefault, [&] {
                TeleEntregaNota::TNotaTeleEntrega nota;
                nota.Filial = estado_->Dados.Parametros.filial;
                nota.Lancamento = estado_->DataHoraLancamento;
                nota.NomeCliente = estado_->Dados.NomeClienteTela;
                nota.Transferencia = estado_->Dados.TeleEntregaTransferencia;
                return TeleEntregaNota::Lancar_Entrega_TeleEntrega(estado_->Dados.TipoEntrega,
                                                                   estado_->Operacao(), estado_->TeleEntrega,
                                                                   notaTransf_->Capa, nota, estado_->Cliente);
            });
        case Entrega::Transportadora: {
            Entrega::TNotaEntrega nota;
            nota.Operacao = estado_->Operacao();
            // The homologation notes are sale-side notes: their rows are keyed by the sale header.
            if (R::Get_FamiliaDocumento(nota.Operacao) == R::Venda) {
                nota.Filial = capaVenda_->FG;
                nota.Nota = capaVenda_->Nota;
                nota.Serie = capaVenda_->Serie;
            } else {
                nota.Filial = notaTransf_->Capa.FG;
                nota.Nota = notaTransf_->Numero;
                nota.Serie = notaTransf_->Capa.Serie;
                nota.TipoTransf = TClass_Transferencia::Get_NumTipo(notaTransf_->Capa.Tipo);
            }
            nota.DataHora = estado_->DataHoraLancamento;
            return Entrega::Lancar_Entrega_Transportadora(transferencia_, nota, estado_->Dados.TipoEntrega,
                                                          estado_->Transportadora);
        }
        default:
            return QString();
    }
}

QString TLancamentoNota::Lancar_Caixa_Diario() {
    // A test runs a step of its own here, inside the run's transaction.
    if (const auto& passo = Servicos_Lancamento().LancarCaixaDiario) return passo(notaLancada_, rastroCaixa_);
    if (!caixaDiario_) caixaDiario_ = std::make_unique<TLancamentoCaixaNota>();
    return caixaDiario_->Lancar_Caixa_Diario(notaLancada_, rastroCaixa_);
}

// The cash diary's trace, once the entry asked for one: after each commit that sends a fiscal
// document on, and at the run's end.
void TLancamentoNota::Rastro_CaixaDiario(int nivel) {
    if (!rastroCaixa_) return;
    if (const auto& rastro = Servicos_Lancamento().RastroCaixaDiario)
        return rastro(estado_->Operacao(), nivel);
    if (caixaDiario_) caixaDiario_->Rastro_Final(estado_->Operacao(), nivel);
}

QString TLancamentoNota::Lancar_InfoECFs_NotaConvenio() {
    if (!modo_.isModo_PrintNFConvenio()) return QString();
    return Protegido(QStringLiteral("Lancar_InfoECFs_NotaConvenio"), kErroDefault, [&] {
        return Criar_LancamentoVenda()->Lancar_InfoECFs_NotaConvenio(estado_->Dados.Entrada, *capaVenda_,
                                                                     estado_->InfoECFsConvenio);
    });
}

// The complementary-information lines handed in with a re-emission ("kkk" kind, then the text),
// each replacing the posted note's line of its kind.
QString TLancamentoNota::Lancar_TRNINF1_ByStringList(const QStringList& linhas) {
    return Protegido(QStringLiteral("Lancar_TRNINF1_ByStringList"), kErroDefault, [&] {
        const TReg_ChaveTransf& capa = documentoImpresso_->ChaveTransferencia;
        for (const QString& linha : linhas) {
            TReg_TRNINF1 info;
            info.FG = capa.FG;
            info.Tipo = capa.Tipo;
            info.Nota = capa.Nota;
            info.Serie = capa.Serie;
            info.Operacao = static_cast<std::uint8_t>(linha.left(3).trimmed().toInt());
            info.Info = linha.mid(3, 250).trimmed();
            QString status;
            transferencia_.Lancar_Info_TRNINF1(info, status);
            if (!status.isEmpty()) return status;
        }
        return QString();
    });
}

// ---- the losses of a stock count ----

QString TLancamentoNota::Atualizar_OperacaoProduto() {
    return Protegido(QStringLiteral("Atualizar_OperacaoProduto"), kNoMsg, [&] {
        const TListaItens& itens = estado_->Itens();
        return TBalancoPerdas(estado_->Dados.Parametros, modo_.Argumento(), estado_->Dados.Parametros.filial)
            .Atualizar_OperacaoProduto(
                *capaCompra_, [&itens](const QString& codigo) { return Has_Produto_NaLista(itens, codigo); },
                produto_);
    });
}

// The link of the count goes with the losses note, whatever its type: a note without it would
// leave the count open and its ledger rows pointing at nothing. An NF-e's note is committed and sent
// after this step, so a failing link leaves nothing behind and nothing reaches SEFAZ.
void TLancamentoNota::Passo_BalancoPerdas(std::vector<TPassoProcessar>& passos) {
    if (!modo_.isModo_PerdasBalancoTOV535()) return;
    TPassoProcessar vinculo{
        QStringLiteral("Processar - Atualizar_OperacaoProduto"), QString(), QString(), [this] {
            const QString st = Atualizar_OperacaoProduto();
            if (st.isEmpty()) return st;
            log(QStringLiteral("Processar - Atualizar_OperacaoProduto: ") + st);
            if (Tela.Fechar) Tela.Fechar();
            if (st == kNoMsg) return st;
            return QStringLiteral("Houve erro ao gravar vinculo da nota com o balanço: ") + st +
                   QStringLiteral("\r\rProcesso completamente abortado");
        }};
    vinculo.Aplicacao = true;
    passos.push_back(std::move(vinculo));
}

// ---- inside the transaction, after the fiscal stage: statistics and the last note type ----

// After the usage statistics (their own step, which follows the run's last commit once a part of
// the note was committed).
void TLancamentoNota::Passos_Finais() {
    if (modo_.isModo_SolicTransfTOV408() || modo_.isModo_Wyn450_Tov471()) Gravar_PrdsAtendidosTransf();
    // Inside the transaction, with the statistics: a rerun writes it again.
    estado_->Lembrar_TipoNota();
}

// One more use of the program this month for the logged branch.
void TLancamentoNota::Gravar_EstatisticaUso() {
    Marcar_Passo(12);
    produto_.Set_EntradaInicial(QString(), QString());
    try {
        const int filial = estado_->Dados.Parametros.filial;
        const QString st = produto_.Update_EstatisticaQuorWare(
            filial, R::Programa_Estatistica(estado_->Operacao()), H_D_S(5, filial, 0).date(), 0);
        if (!st.isEmpty()) throw Exception(st);
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Gravar_EstatisticaUso "), e);
    }
}

// The products the posted note served, for the module that handed the request in.
void TLancamentoNota::Gravar_PrdsAtendidosTransf() {
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("PrdsAtendidosTransf.par"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Erro ao gravar ") + caminho + QStringLiteral(": ") +
                        arquivo.errorString());
    for (int i = 0; i < estado_->QtdeItens(); ++i) {
        const TProdutos_Dig& item = estado_->Item(i);
        arquivo.write(Win1252::encode(
            DocumentoEntregue::Linha_PrdsAtendidos(item.Produto.Codigo, item.InfoProduto.Quantidade) +
            QStringLiteral("\r\n")));
    }
    Resultado_Modulo().ArquivoServidos = caminho.left(255);
}
