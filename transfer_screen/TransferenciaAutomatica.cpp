#include "transfer_screen/TransferenciaAutomatica.h"

#include <QFile>
#include <QScopeGuard>

#include "documents/ListaItens.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Transferencia.h"
#include "framework/BibliotecaDinamica.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_CFOP.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/EntradaDestino.h"
#include "transfer_screen/EstoqueLinha.h"
#include "transfer_screen/LancamentoPerdas.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

const QString kEof = QStringLiteral("<.EOF.>");
const QString kErroDefault = QStringLiteral("--ERRO DEFAULT");
const QString kMetodo = QStringLiteral("MoveProdutosToPreCompra");
// The packing list's own log of its pre-entry: <program folder>/TmpLogs/RomG1<number>.txt.
const QString kPastaLogRomaneio = QStringLiteral("TmpLogs");
const QString kChaveLogRomaneio = QStringLiteral("GerarLogRomAux");
// Information kinds of the pre-entry: the exit note's key, the controlled drugs' posting date and,
// on an item, the ICMS excluded from the PIS/COFINS base.
constexpr std::uint8_t kInfoChaveTransferencia = 0;
constexpr std::uint8_t kInfoDataPsico = 10;
constexpr std::uint8_t kInfoExcluirICMS = 6;
// CFOP kinds of an entry by transfer.
constexpr TTipoCFOP kTipoCFOPEntradaTransf = 7;
constexpr TTipoCFOP kTipoCFOPEntradaTransfOutras = 9;
constexpr int kLinhaSemCFOP = 0;

void mostrar(const QString& texto, const QString& titulo, int icone) {
    Mensagem_Titulo(texto, icone, titulo);
}

Currency soma(const std::array<Currency, 7>& valores) {
    Currency total;
    for (const Currency& v : valores) total += v;
    return total;
}

int cfopLinha(const TProdutos_Dig& item) {
    return item.NotaImposto && item.NotaImposto->CFOP ? item.NotaImposto->CFOP->lct_cfop_lcto : kLinhaSemCFOP;
}

int cfopEntrada(int cfopSaida, bool mesmoEstado) {
    return cfopSaida > 0 ? RegrasNota::Get_CFOPEntrada_ByCFOPSaida(cfopSaida, mesmoEstado) : 0;
}

// The pre-entry's item: the line as the entry side stores it, under the entry CFOP.
TReg_ESTLCT2c Item_PreCompra(const TProdutos_Dig& item, int sequencia, bool mesmoEstado) {
    TReg_ESTLCT2c r = TLancamentoPerdas::Item_Perda(item, sequencia);
    const Currency desconto = item.InfoProduto.Desconto;
    r.PercDesconto = r.ValorTotal > Currency() ? desconto * 100 / r.ValorTotal : Currency();
    r.ValorDesconto = desconto;
    r.Tributacao = QStringLiteral("0");
    r.Lote.clear();
    r.CFOP = cfopEntrada(cfopLinha(item), mesmoEstado);
    return r;
}

// The pre-entry's item taxes: as a loss line's, but the ICMS entry is taken whole and the extras
// entry gives freight, insurance, expenses and pass-on.
TReg_ESTLCT3c Tributo_PreCompra(const TReg_ChaveCompra& chave, const TProdutos_Dig& item, int sequencia) {
    TReg_ESTLCT3c r = TLancamentoPerdas::Tributo_Perda(chave, item, sequencia);
    r.ValorIPI = Currency();
    if (!item.NotaImposto) return r;
    const TNI_NotaImposto_Item& n = *item.NotaImposto;
    const TNI_LctoICMSIsencao* isencao = n.ICMSIsencao.get();
    const bool comIsencao =
        isencao && (isencao->lct_valor_bc > Currency() || isencao->lct_valor_icms > Currency() ||
                    isencao->lct_perc_isencao_parcial > Currency());
    if (!comIsencao && n.ICMS) r.BaseICMS = n.ICMS->lct_valor_bc;
    if (n.Extras) {
        r.ValorFrete = n.Extras->lct_vlr_frete;
        r.ValorSeguro = n.Extras->lct_vlr_seguro;
        r.ValorDespesa = n.Extras->lct_vlr_despesa;
        r.ValorRepasse = n.Extras->lct_vlr_repasse;
    }
    return r;
}

// Copies of the screen's lines: the pre-entry's apportionment must not change the lines that a
// retry after a rollback posts again.
std::vector<std::unique_ptr<TProdutos_Dig>> copias(const TListaItens& itens) {
    std::vector<std::unique_ptr<TProdutos_Dig>> v;
    for (int i = 0; i < itens.Qtde(); ++i) v.push_back(itens.Item(i).Clone());
    return v;
}

}  // namespace

TTransferenciaAutomatica::TTransferenciaAutomatica(TClass_Compra& compra, TClass_Transferencia& transferencia,
                                                   const QString& tela)
    : compra_(compra), transferencia_(transferencia), tela_(tela) {}

TTransferenciaAutomatica::~TTransferenciaAutomatica() = default;

void TTransferenciaAutomatica::log(const QString& texto) const {
    if (Log) Log(texto);
}

void TTransferenciaAutomatica::logRomaneio(const QString& texto) const {
    if (logRomaneio_) logRomaneio_->Add(texto);
}

// ---- split ----

TReg_ParametrosModulo TTransferenciaAutomatica::Parametros_Desdobra(const TEntradaAutomatica& e) {
    TReg_ParametrosModulo p = e.Parametros;
    switch (e.TipoNota) {
        case RegrasNota::M1:
            p.modo.set("NF_M1");
            break;
        case RegrasNota::D1:
            p.modo.set("NF_D1");
            break;
        case RegrasNota::NFe:
            p.modo.set("NF_NFe");
            break;
        default:
            break;
    }
    p.argumento.set(QByteArray());
    p.reservado1 = e.Parametros.filial;
    p.reservado2 = e.Destino;
    return p;
}

QString TTransferenciaAutomatica::Executar_DesdobraRom(const TReg_ParametrosModulo& parametros,
                                                       TReg_DesdobraRom& troca) {
    const QString arquivo = TBibliotecaDinamica::Arquivo(QStringLiteral("Desdobra_Rom.dll"));
    if (!QFile::exists(arquivo))
        return QStringLiteral(
            "Módulo responsável pelo desdobramento da transferência não localizado - Desdobra_Rom.dll");
    TBibliotecaDinamica biblioteca;
    if (!biblioteca.CarregarArquivo(arquivo)) return QStringLiteral("Erro Carregando DLL Desdobra_Rom.dll");
    QString status = kErroDefault;
    if (const auto chamar = biblioteca.Entrada<TChamarDesdobraRom>("chamar_desdobra_rom")) {
        TReg_RetornoModulo retorno{};
        chamar(&retorno, parametros, &troca);
        status = retorno.lancado == 0 ? QStringLiteral("Houve erro processando desdobramento") : QString();
    }
    return status;
}

// ---- pre-entry ----

bool TTransferenciaAutomatica::isValidCFOP(int cfop, QString& mensagem) {
    TClass_CFOP leitura(4);
    QString status;
    for (TTipoCFOP tipo : {kTipoCFOPEntradaTransf, kTipoCFOPEntradaTransfOutras}) {
        leitura.Consultar(cfop, tipo, status);
        if (status.isEmpty()) return true;
        if (status != kEof) {
            mensagem = QStringLiteral("Erro Consultando CFOP - ") + status;
            return false;
        }
    }
    mensagem = QStringLiteral("A Entrada por transferência será lançada com o CFOP %1. ").arg(cfop) +
               QStringLiteral("Porém o mesmo não foi encontrado para operação Entrada por transferência") +
               QStringLiteral("\r") +
               QStringLiteral("Acesse o KEL413-Manutenção de CFOP e revise as configurações");
    return false;
}

// The destination must not hold a recent entry of this number; an old one moves the pre-entry to
// the next form of the series.
bool TTransferenciaAutomatica::Numero_Livre(const TEntradaAutomatica& e, TReg_ESTLCT1c& capa,
                                            int fornecedor) {
    TEntradaDestino destino(compra_, transferencia_, tela_);
    QString serie = capa.Serie;
    const QString status = destino.Has_NotaIgual_FilialDestino(e.Destino, capa.Nota, fornecedor, e.Serie,
                                                               e.DataHora.date(), &serie);
    if (!status.isEmpty()) return false;
    capa.Serie = serie;
    return true;
}

void TTransferenciaAutomatica::Preencher_Capa(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                                              const TNotaTransferenciaLancada& saida,
                                              TReg_ESTLCT1c& c) const {
    const TReg_ESTLCT1t& s = saida.Capa;
    c.DataLancamento = c.DataEmissaoNF = c.DataEscrituracao = s.DataEmissao;
    c.NaturezaOperacao = cfopEntrada_;
    c.ValorNota = s.ValorNota;
    c.BaseICMS = soma(s.BaseICMS);
    c.ValorICMS = soma(s.ValorICMS);
    c.ModalidadePgto = troca.ModalidadePgto;
    c.TD = troca.TD;
    c.Usuario = e.Usuario;
    c.Hora = s.Hora;
    c.FGOrigem = e.Parametros.filial;
    c.ValorIPI = c.ValorRepasse = Currency();
    c.TodosConectados = true;
    c.Conferido = 0;
    if (e.Transportadora) {
        c.ValorFrete = s.ValorFrete;
        c.TipoFrete = s.TipoFrete;
    }
    c.Modelo = e.TipoNota == RegrasNota::M1    ? QStringLiteral("01")
               : e.TipoNota == RegrasNota::NFe ? QStringLiteral("55")
                                               : QString();
    if (e.TipoNota == RegrasNota::NFe) c.ChaveNFe = e.ChaveNFe;
}

bool TTransferenciaAutomatica::Lancar_Lotes(const TReg_ESTLCT1c& capa, const TProdutos_Dig& item,
                                            int sequencia) {
    TDocumentoEstoque d;
    d.Filial = capa.FG;
    d.BaseOper = 1;
    d.TipoNota = TClass_Compra::Get_NumTipo(capa.Tipo);
    d.Nota = capa.Nota;
    d.Serie = TClass_Compra::Formata_Serie(capa.Tipo, capa.Serie);
    d.FornecedorLote = capa.Fornecedor;
    d.SaldoLote = false;
    TClass_Produto produto(1);
    const QString status = TEstoqueLinha(produto).Lancar_Lotes(d, item, sequencia);
    if (status.isEmpty()) return true;
    mostrar(status, QStringLiteral("Gravar_LOTMOV"), 2);
    return false;
}

// The PIS/COFINS bases of a pre-entry line follow the ICMS exclusion decided for its own CSTs.
void TTransferenciaAutomatica::Excluir_ICMSBasePISCOFINS(TProdutos_Dig& item) const {
    if (!Tributacao || !item.NotaImposto || !item.NotaImposto->CFOP) return;
    const TNI_LctoCFOP& cfop = *item.NotaImposto->CFOP;
    const auto tipo = [](int cst) {
        return static_cast<int>(Get_CSTPisCofins_ByCodigo(cst, TTipoCSTPisCofins{}));
    };
    Tributacao->Get_ExcluirICMSBasePISCOFINS_Item(item, tipo(cfop.lct_cst_pis), false, false,
                                                  tipo(cfop.lct_cst_cofins));
}

bool TTransferenciaAutomatica::Lancar_Linha(const TEntradaAutomatica& e, const TReg_ESTLCT1c& capa,
                                            TProdutos_Dig& item, bool precisaLotes, int seq) {
    QString status;
    const TReg_ESTLCT2c linha = Item_PreCompra(item, seq, e.MesmoEstado);
    logRomaneio(QStringLiteral("Produto : ") + item.Produto.Codigo.trimmed());
    compra_.Lancar_ItensNota_Fiscal(capa, linha, status);
    if (!status.isEmpty()) {
        logRomaneio(QStringLiteral("Erro1>") + status);
        mostrar(status, QStringLiteral("Gravar_PreCpr2"), 0);
        return false;
    }
    Excluir_ICMSBasePISCOFINS(item);
    compra_.Lancar_InfoTributoNota_Fiscal(capa, Tributo_PreCompra(capa, item, seq), status);
    if (!status.isEmpty()) {
        mostrar(status, QStringLiteral("Gravar_PreCpr3"), 2);
        return false;
    }
    if (item.InfoExcluirICMS && item.InfoExcluirICMS->Excluido) {
        QString texto;
        item.InfoExcluirICMS->Get_InfoString(texto);
        compra_.Lancar_Info_CPRINF2(TLancamentoPerdas::Info_Item(capa, seq, kInfoExcluirICMS, texto), status);
        if (!status.isEmpty()) {
            logRomaneio(QStringLiteral("Erro3.1>") + status);
            mostrar(status, QStringLiteral("Gravar_CprInf2"), 2);
            return false;
        }
    }
    TTributacaoItem::Gravar_NotaImpostoItem(item, TLancamentoPerdas::Chave_ImpostoItem(capa, seq), linha.CFOP,
                                            true);
    if (precisaLotes && !item.InfoProduto.Lotes.trimmed().isEmpty()) return Lancar_Lotes(capa, item, seq);
    TClass_Produto produto(1);
    if (produto.ProdutoControlaLote(capa.FG, linha.Produto)) linhaSemLote_ = true;
    return true;
}

bool TTransferenciaAutomatica::Lancar_Informacoes(const TReg_ESTLCT1c& capa,
                                                  const TNotaTransferenciaLancada& saida,
                                                  const TListaItens& itens) {
    TEntradaDestino destino(compra_, transferencia_, tela_);
    const QString chave = TClass_Transferencia::Get_ChaveNota(saida.Capa);
    log(kMetodo + QStringLiteral(" - Lancar_Info_CPRINF1 Info: ") + chave);
    QString status = destino.Lancar_InfoEntrada(capa, kInfoChaveTransferencia, chave);
    if (status.isEmpty() && itens.Has_ItemMarcado())
        status = destino.Lancar_InfoEntrada(capa, kInfoDataPsico,
                                            capa.DataLancamento.toString(QStringLiteral("dd/MM/yyyy")));
    if (status.isEmpty()) return true;
    mostrar(status, QStringLiteral("Vínculo c/ Transferência"), 2);
    return false;
}

// The links of the transfer and its pre-entry: each names the other, their items agree, and the
// transfer's settlement movement is posted.
bool TTransferenciaAutomatica::Lancar_Vinculos(const TReg_ESTLCT1c& capa,
                                               const TNotaTransferenciaLancada& saida) {
    TEntradaDestino destino(compra_, transferencia_, tela_);
    const TReg_ChaveCompra& entrada = capa;
    const TReg_ChaveTransf& transf = saida.Capa;
    QString recibo;
    const std::vector<std::pair<QString, std::function<QString()>>> passos = {
        {QStringLiteral("Lancar_Vinc_Trans_Req"),
         [&] { return destino.Lancar_Vinc_Trans_Req(transf, entrada, recibo); }},
        {QStringLiteral("Lancar_Vinc_Req_Transf"),
         [&] { return destino.Lancar_InfoPreCompra_ChaveTransf(transf, entrada); }},
        {QStringLiteral("Confronto_Req_Transf"),
         [&] { return destino.Confronto_Req_Transf(transf, entrada); }},
        {QStringLiteral("Lanca_Movimento_Transferencia_Requisicao"),
         [&] { return destino.Lanca_Movimento_Transferencia_Requisicao(0, saida.Capa, entrada); }},
    };
    for (const auto& [nome, passo] : passos) {
        log(kMetodo + QStringLiteral(" - ") + nome);
        const QString status = passo();
        if (status.isEmpty()) continue;
        Mensagem(0, status, 2, 0);
        return false;
    }
    return true;
}

bool TTransferenciaAutomatica::MoveProdutosToPreCompra(const TEntradaAutomatica& e,
                                                       const TReg_DesdobraRom& troca,
                                                       const TNotaTransferenciaLancada& saida,
                                                       const TListaItens& itens, TReg_ChaveCompra& chave) {
    const QString romaneio = e.Romaneio.trimmed();
    log(kMetodo + QStringLiteral(" - Inicio"));
    log(kMetodo + QStringLiteral(" - Romaneio=") +
        (romaneio.isEmpty() ? QStringLiteral("False") : QStringLiteral("True")) + QStringLiteral(" número=") +
        romaneio);
    QString ultimo;
    const auto finalmente = qScopeGuard([&] {
        log(kMetodo + QStringLiteral(" - Finally: ") + ultimo);
        // The packing list's log is kept whatever became of the pre-entry; failing to write it
        // does not undo the transfer.
        if (!logRomaneio_) return;
        try {
            logRomaneio_->Salvar(kChaveLogRomaneio);
        } catch (const std::exception& ex) {
            log(kMetodo + QStringLiteral(" - ") + QString::fromUtf8(ex.what()));
        }
        logRomaneio_.reset();
    });
    try {
        if (!romaneio.isEmpty())
            logRomaneio_ = std::make_unique<TLog_Auxiliar>(QStringLiteral("RomG1") + romaneio, false,
                                                           kPastaLogRomaneio, true);
        return Gravar_PreCompra(e, troca, saida, itens, chave, ultimo);
    } catch (const std::exception& ex) {
        log(kMetodo + QStringLiteral(" - Exception: ") + QString::fromUtf8(ex.what()));
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em MoveProdutosToPreCompra "), ex);
    }
}

// The pre-entry's header under a free number of the destination and a valid entry CFOP.
bool TTransferenciaAutomatica::Montar_Capa(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                                           const TNotaTransferenciaLancada& saida, TReg_ESTLCT1c& capa) {
    TClass_Compra::Init_RegistroCapa(capa);
    capa.FG = e.Destino;
    capa.Nota = saida.Numero;
    capa.Fornecedor = troca.Fornecedor;
    capa.Tipo = e.TipoNota == RegrasNota::NFe ? TOperacaoCompra::PreCompraPorTransfNFe
                                              : TOperacaoCompra::PreCompraPorTransf;
    capa.Serie = TClass_Compra::Formata_Serie(capa.Tipo, e.Serie);
    log(QStringLiteral("%1 - Nota numero=%2 tipo=%3-%4 série=%5")
            .arg(kMetodo)
            .arg(capa.Nota)
            .arg(TClass_Compra::Get_NumTipo(capa.Tipo))
            .arg(TClass_Compra::Get_NomeTipo(capa.Tipo), capa.Serie));
    if (!Numero_Livre(e, capa, troca.Fornecedor)) return false;
    cfopEntrada_ = cfopEntrada(saida.Capa.NaturezaOperacao, e.MesmoEstado);
    QString mensagem;
    if (!isValidCFOP(cfopEntrada_, mensagem)) {
        Mensagem(0, mensagem.isEmpty() ? QStringLiteral("Erro validando CFOP") : mensagem, 2, 0);
        return false;
    }
    Preencher_Capa(e, troca, saida, capa);
    return true;
}

bool TTransferenciaAutomatica::Gravar_PreCompra(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                                                const TNotaTransferenciaLancada& saida,
                                                const TListaItens& itens, TReg_ChaveCompra& chave,
                                                QString& ultimo) {
    linhaSemLote_ = false;
    TReg_ESTLCT1c capa;
    if (!Montar_Capa(e, troca, saida, capa)) return false;
    log(kMetodo + QStringLiteral(" - Lancar_CapaNota_Fiscal"));
    compra_.Lancar_CapaNota_Fiscal(capa, true, ultimo, false);
    if (!ultimo.isEmpty()) {
        log(kMetodo + QStringLiteral(" - Lancar_CapaNota_Fiscal: ") + ultimo);
        mostrar(ultimo, QStringLiteral("Gravar_PreCpr1"), 2);
        return false;
    }
    const std::vector<std::unique_ptr<TProdutos_Dig>> linhas = copias(itens);
    std::vector<TProdutos_Dig*> todas;
    for (const auto& l : linhas) todas.push_back(l.get());
    namespace E = RegrasEntrega;
    E::Ratear_Valor_Itens(todas, E::TipoRateio::Frete, capa.ValorFrete);
    E::Ratear_Valor_Itens(todas, E::TipoRateio::Seguro, capa.ValorSeguro);
    E::Ratear_Valor_Itens(todas, E::TipoRateio::Despesa, capa.DespesasAcessorias);
    E::Ratear_Frete_Itens(todas, capa.ValorRepasse);
    log(kMetodo + QStringLiteral(" - Itens.Count=") + QString::number(itens.Qtde()));
    for (int i = 0; i < itens.Qtde(); ++i)
        if (!Lancar_Linha(e, capa, *todas[i], itens.Marcas(i).PrecisaLotes(), i + 1)) return false;
    if (!Lancar_Informacoes(capa, saida, itens) || !Lancar_Vinculos(capa, saida)) return false;
    chave = capa;
    log(kMetodo + QStringLiteral(" - Fim"));
    log(kMetodo + QStringLiteral(" - Result=True"));
    return true;
}

// ---- receiving module ----

TReg_ParametrosModulo TTransferenciaAutomatica::Parametros_Recebimento(const TEntradaAutomatica& e,
                                                                       const TReg_ChaveCompra& preEntrada,
                                                                       int cfopEntrada) {
    TReg_ParametrosModulo p = e.Parametros;
    p.filial = e.Destino;
    p.modo.set("-mrq415");
    p.argumento.set(TClass_Compra::Get_ChaveNota(preEntrada, true).toLatin1());
    p.reservado1 = e.Parametros.filial;
    p.reservado2 = cfopEntrada;
    return p;
}

int TTransferenciaAutomatica::Pendencia_SiloDestino(int pendencia, bool lancar, bool autorizada) {
    if (pendencia == 0 || !autorizada) return 0;
    return lancar ? 1 : 2;
}

bool TTransferenciaAutomatica::ExecTransferencia_Automatica(const TEntradaAutomatica& e,
                                                            const TReg_ChaveCompra& preEntrada,
                                                            const TNotaTransferenciaLancada& saida,
                                                            TReg_ChaveCompra& entrada) {
    try {
        entrada = TReg_ChaveCompra();
        entrada.Serie = e.Serie;
        TClass_CFOP leitura(4);
        TReg_SCFCFO cfop;
        QString status;
        leitura.Consultar_By_CFOP(cfopEntrada_, cfop, status, true, QString());
        bool lancar = !ParametrosHost::Ligado(ParametroHost::TransferenciaAutomaticaOpcao) &&
                      !linhaSemLote_ && !(status.isEmpty() && cfop.GNRE);
        if (e.TipoNota == RegrasNota::NFe) {
            PendenciaSilo = Pendencia_SiloDestino(PendenciaSilo, lancar, e.NFeAutorizada);
            lancar = lancar && e.NFeAutorizada;
        }
        if (!lancar) return true;
        TReg_RetornoModulo retorno{};
        CriarDLL(retorno, Parametros_Recebimento(e, preEntrada, cfopEntrada_), QStringLiteral("mrq410p"), 4,
                 true, 0);
        if (retorno.lancado == 0) return false;
        const QString documento = QString::fromLatin1(retorno.documento.bytes());
        if (documento.trimmed().isEmpty()) return true;
        entrada = TClass_Compra::Decode_ChaveNota(documento);
        // The links are written as the receiving module left the entry; their failure does not
        // undo an entry already posted.
        TEntradaDestino destino(compra_, transferencia_, tela_);
        destino.Lancar_InfoPreCompra_ChaveTransf(saida.Capa, entrada);
        QString recibo;
        destino.Lancar_Vinc_Trans_Req(saida.Capa, entrada, recibo);
        destino.Lancar_InfoPreCompra(entrada);
        return true;
    } catch (const std::exception& ex) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em ExecTransferencia_Automatica "), ex);
    }
}
