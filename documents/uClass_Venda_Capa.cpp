// Sale-side headers: validation, the pre-sale and note header posted with what a note implies
// (benefit-programme header, KV7 and accounting pendencies, loyalty points, the agreement's last
// purchase), the header read back, the pre-sale deleted; and the queue of notes for the central
// server, the return key and the reversal of a cancellation. Nothing here begins or ends a
// transaction: the caller's transaction undoes everything on failure.
#include <QThread>

#include "documents/ChaveNota.h"
#include "documents/LinhaNota.h"
#include "documents/uClass_ExportaPBM.h"
#include "documents/uClass_Venda.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Nsu_Contabil.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_MD5RecordsPAF.h"

namespace {

using O = TOperacaoVenda;

constexpr int kMD5EstPed = 0;
constexpr int kPendenciaContabil = 100;
constexpr int kOperKV7Cliente = 42;
constexpr int kPontuacaoMaxima = 999999;
constexpr int kTentativasFila = 11;

// Key values of a note for the KV7 and accounting pendencies.
QStringList valoresChave(const TReg_CapaVenda& capa, bool serie, const QString& aspas) {
    QStringList r = {QStringLiteral("lct_fg=%1").arg(capa.FG),
                     QStringLiteral("lct_tipo=%1").arg(TClass_Venda::Get_NumTipo(capa.Operacao)),
                     QStringLiteral("lct_nota=%1").arg(capa.Nota)};
    if (serie) r << QStringLiteral("lct_serie=") + aspas + capa.Serie + aspas;
    return r;
}

// The note header's own columns kept as the record holds them (those it shares with the pre-sale
// header are read under either table's prefix); an empty number reads as 0.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using CV = TReg_CapaVenda;
const MapaLinha::Tabela<CV> kCapaNota{
    "estlct1v",
    {{"lct_nat_oper", "nat_oper", Forma::Inteiro, &CV::NaturezaOperacao, SeVazio{0}},
     {"lct_duplicata", "duplicata", Forma::Texto, &CV::Duplicata},
     {"lct_grupo", "grupo", Forma::Inteiro, &CV::Grupo, SeVazio{0}},
     {"lct_conta", "conta", Forma::Inteiro, &CV::Conta, SeVazio{0}},
     {"lct_td", "td", Forma::Inteiro, &CV::TD, SeVazio{0}},
     {"lct_soma_cmv", "soma_cmv", Forma::Dec2, &CV::SomaCMV, SeVazio{0}},
     {"lct_soma_cmv_contabil", "soma_cmv_contabil", Forma::Dec4, &CV::SomaCMVContabil, SeVazio{0}},
     {"lct_serie_ecf", "serie_ecf", Forma::Texto, &CV::SerieECF},
     {"lct_cancelada", "cancelada", Forma::Flag01, &CV::Cancelada},
     {"lct_cond_pgto", "cond_pgto", Forma::Inteiro, &CV::CondicaoPgto, SeVazio{0}},
     {"lct_cod_gerente", "cod_gerente", Forma::Inteiro, &CV::Gerente, SeVazio{0}},
     {"lct_baseicm_ret", "baseicm_ret", Forma::Dec2, &CV::BaseICMSRetido, SeVazio{0}},
     {"lct_baseicm_ntrib", "baseicm_ntrib", Forma::Dec2, &CV::BaseICMSNaoTributado, SeVazio{0}},
     {"lct_baseicm_isento", "baseicm_isento", Forma::Dec2, &CV::BaseICMSIsento, SeVazio{0}},
     {"lct_baseicm_susp", "baseicm_susp", Forma::Dec2, &CV::BaseICMSSuspenso, SeVazio{0}},
     {"lct_tem_crm", "tem_crm", Forma::Flag01, &CV::TemCRM},
     {"lct_dt_cancel", "dt_cancel", Forma::Data, &CV::DataCancelamento}}};

// The note's number and series (the series is written where it belongs to the key); an empty
// series reads as "--".
const MapaLinha::Tabela<CV> kNotaChave{
    "estlct1v", {{"lct_nota", "nota", Forma::Inteiro, static_cast<std::int32_t CV::*>(&CV::Nota)}}};
const MapaLinha::Tabela<CV> kNotaSerie{
    "estlct1v", {{"lct_serie", "serie", Forma::Texto, static_cast<QString CV::*>(&CV::Serie)}}};

// The note header's columns read back only: the cancellation block and, from the joins, the
// dependant and whether an offer-coverage discount was kept.
const MapaLinha::Tabela<CV> kCapaNotaLida{
    "estlct1v",
    {{"lct_nfblq_cancel", "nfblq_cancel", Forma::Texto, &CV::NFBloqueioCancelamento},
     {"dep_razao", "dep_razao", Forma::Texto, &CV::NomeDependente},
     {"dep_codigo", "dep_codigo", Forma::Inteiro, &CV::CodigoDependente, SeVazio{0}},
     {"tem_desconto_co", "tem_desconto_co", Forma::Flag01, &CV::TemDescontoCO}}};
// The branch a home delivery was keyed in at, when the note is read with its delivery.
const MapaLinha::Tabela<CV> kOrigemEntrega{
    "telent", {{"tel_fg_origem", "fg_origem", Forma::Inteiro, &CV::FGOrigem, SeVazio{0}}}};

// The columns the pre-sale header (estped, "ped_") and the note header (estlct1v, "lct_") share,
// written and read under either prefix; an empty number reads as 0.
const MapaLinha::Tabela<CV> kCapaComum{
    "estlct1v",
    {{"fg", "fg", Forma::Inteiro, &CV::FG},
     {"empresa", "empresa", Forma::Inteiro, &CV::Empresa},
     {"cod_cliente", "cod_cliente", Forma::Inteiro, &CV::Cliente},
     {"dt_emissao", "dt_emissao", Forma::Data, &CV::DataEmissao},
     {"vlr_nota", "vlr_nota", Forma::Dec2, &CV::ValorNota, SeVazio{0}},
     {"descto_prom", "descto_prom", Forma::Dec2, &CV::DescontoPromocao, SeVazio{0}},
     {"descto_avista", "descto_avista", Forma::Dec2, &CV::DescontoAVista, SeVazio{0}},
     {"descto_conv", "descto_conv", Forma::Dec2, &CV::DescontoConvenio, SeVazio{0}},
     {"cod_vend", "cod_vend", Forma::Inteiro, &CV::Vendedor, SeVazio{0}},
     {"vlr_comissao", "vlr_comissao", Forma::Dec2, &CV::ValorComissao, SeVazio{0}},
     {"mod_pgto", "mod_pgto", Forma::Inteiro, &CV::ModalidadePgto, SeVazio{0}},
     {"hora", "hora", Forma::Texto, &CV::Hora},
     {"tele_entrega", "tele_entrega", Forma::Flag01, &CV::TeleEntrega}}};

// Shared columns read back only: the posting writes the logged user, the prescription of a
// pre-sale only when there is one, and the coupon number of a note only.
const MapaLinha::Tabela<CV> kCapaComumLida{
    "estlct1v",
    {{"usuario", "usuario", Forma::Texto, &CV::Usuario},
     {"prescricao_med", "prescricao_med", Forma::Texto, &CV::PrescricaoMedica},
     {"coo", "coo", Forma::Inteiro, &CV::COO, SeVazio{0}}}};

// The pre-sale header's own columns written as the record holds them; an empty number reads as 0,
// an empty number of copies as 1.
const MapaLinha::Tabela<CV> kPreVenda{
    "estped",
    {{"ped_nome_mp", "nome_mp", Forma::Texto, &CV::NomeModalidadePgto},
     {"ped_perc_desc_balcao", "perc_desc_balcao", Forma::Dec4, &CV::PercDescontoBalcao, SeVazio{0}},
     {"ped_cliente_balcao", "cliente_balcao", Forma::Texto, &CV::ClienteBalcao},
     {"ped_matricula", "matricula", Forma::Texto, &CV::Matricula},
     {"ped_nsu_operadora", "nsu_operadora", Forma::Texto, &CV::NSUOperadora},
     {"ped_psi_razao", "psi_razao", Forma::Texto, &CV::PsiRazao},
     {"ped_psi_fone", "psi_fone", Forma::Texto, &CV::PsiFone},
     {"ped_requisicao", "requisicao", Forma::Texto, &CV::Requisicao},
     {"ped_valor_entrada", "valor_entrada", Forma::Dec2, &CV::ValorEntrada, SeVazio{0}},
     {"ped_a_conferir", "a_conferir", Forma::Flag01, &CV::AConferir},
     {"ped_vias_impressao", "vias_impressao", Forma::Inteiro, &CV::ViasImpressao, SeVazio{1}},
     {"ped_usou_senha", "usou_senha", Forma::Texto, &CV::UsouSenha},
     {"ped_valor_entrada_ch", "valor_entrada_ch", Forma::Dec2, &CV::ValorEntradaCheque, SeVazio{0}},
     {"ped_valor_entrada_crt", "valor_entrada_crt", Forma::Dec2, &CV::ValorEntradaCartao, SeVazio{0}},
     {"ped_psi_razao_comprador", "psi_razao_comprador", Forma::Texto, &CV::PsiRazaoComprador},
     {"ped_pre_venda_editada", "pre_venda_editada", Forma::Flag01, &CV::PreVendaEditada}}};

// The pre-sale header's columns read back only: the posting writes the number, the card, the
// state and the origin from what it decides, and the printing columns are the till's.
const MapaLinha::Tabela<CV> kPreVendaLida{
    "estped",
    {{"ped_pedido", "pedido", Forma::Inteiro, static_cast<std::int32_t CV::*>(&CV::Nota)},
     {"ped_cartao", "cartao", Forma::Texto, &CV::Cartao},
     {"ped_situacao", "situacao", Forma::Inteiro, &CV::Situacao, SeVazio{0}},
     {"ped_em_processo", "em_processo", Forma::Flag01, &CV::EmProcesso},
     {"ped_imprimiu_cxonline", "imprimiu_cxonline", Forma::Inteiro, &CV::ImprimiuCxOnline, SeVazio{0}},
     {"ped_fg_origem", "fg_origem", Forma::Inteiro, &CV::FGOrigem, SeVazio{0}},
     {"ped_impresso", "impresso", Forma::Flag01, &CV::Impresso},
     {"ped_serie_ecf_gerencial", "serie_ecf_gerencial", Forma::Texto, &CV::SerieECFGerencial},
     {"ped_dt_print_expedicao", "dt_print_expedicao", Forma::Data, &CV::DataImpressaoExpedicao,
      MapaLinha::DataGuardada{}},
     {"ped_hr_print_expedicao", "hr_print_expedicao", Forma::Texto, &CV::HoraImpressaoExpedicao}}};

// A pre-sale's home delivery; an empty district or city reads as 1. The agreed date and time are
// written only when there is a date.
using TE = TReg_TeleEntrega;
const MapaLinha::Tabela<TE> kEntrega{
    "estped",
    {{"ped_tel_fone", "tel_fone", Forma::Texto, &TE::Fone},
     {"ped_tel_end", "tel_end", Forma::Texto, &TE::Endereco},
     {"ped_tel_bairro", "tel_bairro", Forma::Inteiro, &TE::Bairro, SeVazio{1}},
     {"ped_tel_cidade", "tel_cidade", Forma::Inteiro, &TE::Cidade, SeVazio{1}},
     {"ped_tel_complemento", "tel_complemento", Forma::Texto, &TE::Complemento},
     {"ped_tel_prox", "tel_prox", Forma::Texto, &TE::PontoReferencia},
     {"ped_tel_obs1", "tel_obs1", Forma::Texto, &TE::Obs1},
     {"ped_tel_obs2", "tel_obs2", Forma::Texto, &TE::Obs2},
     {"ped_tel_troco", "tel_troco", Forma::Dec2, &TE::Troco, SeVazio{0}},
     {"ped_tel_opcao_entrega", "tel_opcao_entrega", Forma::Inteiro, &TE::OpcaoEntrega, SeVazio{0}}}};
const MapaLinha::Tabela<TE> kEntregaNegociada{
    "estped",
    {{"ped_tel_dt_negociada", "tel_dt_negociada", Forma::Data, &TE::DataNegociada},
     {"ped_tel_hr_negociada", "tel_hr_negociada", Forma::Texto, &TE::HoraNegociada}}};
// The note header keeps the delivery's city and district.
const MapaLinha::Tabela<TE> kEntregaNota{
    "estlct1v",
    {{"lct_cod_cidade", "cod_cidade", Forma::Inteiro, &TE::Cidade, SeVazio{0}},
     {"lct_cod_bairro", "cod_bairro", Forma::Inteiro, &TE::Bairro, SeVazio{0}}}};
// The district's name and region and the region's name come from the district and region tables.
const MapaLinha::Tabela<TE> kEntregaLida{
    "cadbai",
    {{"BAI_NOME", "bai_nome", Forma::Texto, &TE::NomeBairro},
     {"bai_regiao", "bai_regiao", Forma::Inteiro, &TE::Regiao, SeVazio{0}},
     {"reg_regiao", "reg_regiao", Forma::Texto, &TE::NomeRegiao}}};

void acrescentaEntrega(MapaLinha::Linha& l, const TReg_TeleEntrega& e) {
    MapaLinha::acrescenta(l, kEntrega, e);
    if (e.DataNegociada.isValid()) MapaLinha::acrescenta(l, kEntregaNegociada, e);
    l.inteiro("ped_tel_regiao", "tel_regiao", e.Regiao);
}

// The pre-sale header's own columns of the current row.
void lePreVenda(int c, TReg_CapaVenda& k) {
    k.Operacao = TClass_Venda::Get_Operacao_ByTipoLctoPedido(LeituraCampos::InteiroVazio(c, "ped_tipo_lcto"));
    k.Serie = QStringLiteral("--");
    for (const auto* t : {&kPreVenda, &kPreVendaLida}) MapaLinha::le(c, *t, k, MapaLinha::Leitura::Estrita);
    k.ViasImpressao = std::max(1, k.ViasImpressao);
    // Only a stored 0 waits for the till (an empty column does not).
    k.AguardandoImpressaoCx = LeituraCampos::Texto(c, "ped_imprimiu_cxonline") == QLatin1String("0");
}

}  // namespace

QString TClass_Venda::condicaoSerie(const QString& coluna) const {
    return serieNaChave_ ? QStringLiteral(" and ") + coluna + QStringLiteral("=:serie") : QString();
}

// ---- validation ---------------------------------------------------------------------------------

QString TClass_Venda::Valida_InformacaoCapa(const TReg_CapaVenda& capa) const {
    TReg_CapaVenda c = capa;
    if (c.FG <= 0) return FaltaInformar(QStringLiteral("FILIAL"));
    if (c.Nota <= 0) return FaltaInformar(QStringLiteral("NOTA"));
    if (c.Operacao == O::NotaConvenio || c.Operacao == O::NotaConvenioNFe) {
        c.Vendedor = 1;
        c.Cliente = QStringLiteral("1");
    }
    if (c.Vendedor <= 0) return FaltaInformar(QStringLiteral("VENDEDOR"));
    if (Codigo_Invalido(c.Empresa) || Codigo_Invalido(c.Cliente))
        return FaltaInformar(QStringLiteral("EMPRESA/CLIENTE"));
    if (c.ValorNota <= Currency()) return FaltaInformar(QStringLiteral("VALOR DA NOTA"));
    if (c.Serie.trimmed().isEmpty()) return FaltaInformar(QStringLiteral("SERIE"));
    return QString();
}

QString TClass_Venda::Valida_InformacaoItens(const TReg_ItemVenda& item) const {
    if (item.Produto <= 0) return FaltaInformar(QStringLiteral("CODIGO PRODUTO"));
    if (item.Quantidade <= 0) return FaltaInformar(QStringLiteral("QUANTIDADE PRODUTO"));
    if (item.TipoProduto <= Currency()) return FaltaInformar(QStringLiteral("TIPO DE PRODUTO"));
    if (item.Laboratorio <= 0) return FaltaInformar(QStringLiteral("LABORATORIO"));
    if (item.Sequencia <= 0) return FaltaInformar(QStringLiteral("SEQUENCIAMENTO"));
    int vendedor = item.VendedorItem;
    if (item.Tipo == Get_NumTipo(O::NotaConvenio) || item.Tipo == Get_NumTipo(O::NotaConvenioNFe))
        vendedor = 1;
    if (colunasVendedor_ && (vendedor < 1 || vendedor > 999))
        return FaltaInformar(QStringLiteral("VENDEDOR DO ITEM"));
    return QString();
}

// ---- header posting -----------------------------------------------------------------------------

QString TClass_Venda::Lancar_CapaNota_Fiscal(const TReg_CapaVenda& capa, const TReg_TeleEntrega& entrega) {
    return Protege(QStringLiteral("Lancar_CapaNota_Fiscal"), [&]() -> QString {
        const QString msg = Valida_InformacaoCapa(capa);
        if (!msg.isEmpty()) return msg;
        if (!isPreVenda(capa.Operacao) && capa.Nota > 99999999)
            return QStringLiteral("Número da nota está maior que 8 caracteres");
        vendedoresContados_ = QStringLiteral(",");
        if (isPreVenda(capa.Operacao)) return postaPreVenda(capa, entrega);
        if (const QString usado = postaNota(capa, entrega); !usado.isEmpty()) return usado;
        if (!capa.AutorizacaoPBM.isEmpty()) {
            MapaLinha::Linha l(QStringLiteral("pbmvdacapa"));
            l.inteiro("pbm_fg", "fg", capa.FG)
                .inteiro("pbm_nota", "nota", capa.Nota)
                .inteiro("pbm_tipo", "tipo", Get_NumTipo(capa.Operacao))
                .texto("pbm_serie", "serie", capa.Serie)
                .texto("pbm_numero_autorizacao", "num_aut", capa.AutorizacaoPBM)
                .insere(Canal());
        }
        if (capa.Operacao == O::CancelamentoServico) return QString();
        const QString pendencias = pendenciasNota(capa);
        if (!pendencias.isEmpty()) return pendencias;
        if (!capa.SemAtualizarCliente) atualizaCliente(capa);
        return QString();
    });
}

QString TClass_Venda::postaPreVenda(const TReg_CapaVenda& capa, const TReg_TeleEntrega& e) {
    // A home delivery keyed in at another branch keeps the number as its card.
    const bool entregaDeOutra = capa.TeleEntrega && ParametrosHost::FilialLogada() != capa.FG;
    const QString cartao =
        !capa.Cartao.isEmpty() && !entregaDeOutra ? capa.Cartao : QString::number(capa.Nota);
    MapaLinha::Linha l(QStringLiteral("estped"));
    MapaLinha::acrescenta(l, kCapaComum, capa, QStringLiteral("ped_"));
    MapaLinha::acrescenta(l, kPreVenda, capa);
    l.inteiro("ped_pedido", "pedido", capa.Nota)
        .texto("ped_cartao", "cartao", cartao)
        .texto("ped_usuario", "usuario", ParametrosHost::UsuarioLogado())
        .texto("ped_em_processo", "em_processo", QStringLiteral("0"))
        .inteiro("ped_tipo_lcto", "tipo_lcto", Get_TipoLctoPedido(capa.Operacao))
        .inteiro("ped_fg_origem", "fg_origem", ParametrosHost::FilialLogada());
    if (!capa.PrescricaoMedica.trimmed().isEmpty())
        l.texto("ped_prescricao_med", "prescricao_med", capa.PrescricaoMedica);
    acrescentaEntrega(l, e);
    l.insere(Canal());
    TClass_MD5RecordsPAF::GravarAlterarMD5_Exigida(
        kMD5EstPed,
        {QStringLiteral("ped_fg=%1").arg(capa.FG), QStringLiteral("ped_pedido=%1").arg(capa.Nota)});
    return QString();
}

QString TClass_Venda::postaNota(const TReg_CapaVenda& capa, const TReg_TeleEntrega& e) {
    MapaLinha::Linha l(QStringLiteral("estlct1v"));
    l.inteiro("lct_tipo", "tipo", Get_NumTipo(capa.Operacao));
    MapaLinha::acrescenta(l, kNotaChave, capa);
    if (serieNaChave_) MapaLinha::acrescenta(l, kNotaSerie, capa);
    MapaLinha::acrescenta(l, kCapaComum, capa, QStringLiteral("lct_"));
    MapaLinha::acrescenta(l, LinhaNota::FaixasICMS<CV>(), capa);
    l.texto("lct_usuario", "usuario", ParametrosHost::UsuarioLogado())
        .texto("lct_prescricao_med", "prescricao_med", capa.PrescricaoMedica);
    MapaLinha::acrescenta(l, kEntregaNota, e);
    l.inteiro("lct_coo", "coo", capa.COO).inteiro("lct_oper", "oper", Get_NumOper(capa.SubTipo));
    MapaLinha::acrescenta(l, kCapaNota, capa);
    return ChaveNota::InsereCabecalho([&] { l.insere(Canal()); }, capa.Nota, capa.Serie);
}

QString TClass_Venda::pendenciaKV7Nota(const TReg_CapaVenda& capa) {
    TClass_NSU_KV7 kv7(3);
    QString st;
    const QStringList cliente = {QStringLiteral("cli_codigo=") + capa.Cliente};
    if (!kv7.hasNSU(kOperKV7Cliente, cliente)) kv7.AddPendence(kOperKV7Cliente, cliente, st);
    if (st.isEmpty())
        kv7.AddPendence(get_NSUKV7_Operation(capa.Operacao), valoresChave(capa, serieNaChave_, QString()),
                        st);
    return st.isEmpty() ? QString() : QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
}

QString TClass_Venda::pendenciasNota(const TReg_CapaVenda& capa) {
    const O op = capa.Operacao;
    if (isIntegracaoKV7Ativa() && op != O::HomologacaoNFe && op != O::HomologacaoNFCe &&
        op != O::HomologacaoSAT && op != O::NFSe) {
        const int codigo = get_NSUKV7_Operation(op);
        if (codigo != 35 && codigo != 38 && codigo != 43) {
            const QString st = pendenciaKV7Nota(capa);
            if (!st.isEmpty()) return st;
        }
    }
    TClass_NSU_Contabil contabil(3);
    QString st;
    contabil.AddPendence(kPendenciaContabil, capa.FG, capa.DataEmissao,
                         valoresChave(capa, serieNaChave_, QStringLiteral("'")), st);
    if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para Integração Contabil: ") + st;
    return QString();
}

// Loyalty points and the agreement's last purchase of the customer.
void TClass_Venda::atualizaCliente(const TReg_CapaVenda& capa) {
    auto pontosAtuais = [&]() {
        Envia_SQL(
            QStringLiteral("select cdc_pontuacao from v_carcdc where cdc_empresa=:emp and cdc_cliente=:cli"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, capa.Empresa);
        valores.add(SQL_INTEIRO, capa.Cliente);
        Exec_SQL(Canal(), EXEC_ABRIR);
        return Exec_SQL(Canal(), EXEC_EOF) ? Currency()
                                           : LeituraCampos::MoedaBranda(Canal(), "cdc_pontuacao");
    };
    if (isVenda(capa.Operacao)) {
        if (!capa.Pontos.isZero()) {
            const bool teto = pontosAtuais() + capa.Pontos > Currency::fromInteger(kPontuacaoMaxima);
            Envia_SQL(teto ? QStringLiteral("update cadcli set cli_pontuacao=:pontos where cli_codigo=:cli")
                           : QStringLiteral("update cadcli set cli_pontuacao=cli_pontuacao + :pontos where "
                                            "cli_codigo=:cli"));
            MapaLinha::Valores valores(Canal());
            valores.add(SQL_DECIMAL,
                        teto ? QString::number(kPontuacaoMaxima) : Texto_DecimalCurto(capa.Pontos));
            valores.add(SQL_INTEIRO, capa.Cliente);
            Exec_SQL(Canal(), EXEC_EXECUTAR);
        }
        const bool maior = capa.ValorNota > capa.MaiorCompra;
        Envia_SQL(QStringLiteral("update clicnv set cnv_dt_ult_compra=:ult_cpr") +
                  (maior ? QStringLiteral(",cnv_vlr_maior_cpr=:maiorcpr") : QString()) +
                  QStringLiteral(" where cnv_empresa=:emp and cnv_cliente=:cli"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_DATA, DateUtil::textoData(capa.DataEmissao.date()));
        if (maior) valores.decimal(capa.ValorNota, 2);
        valores.add(SQL_INTEIRO, capa.Empresa);
        valores.add(SQL_INTEIRO, capa.Cliente);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
    } else if (isRetorno(capa.Operacao) && capa.Pontos > Currency()) {
        // A return removes at most what the customer has.
        const Currency pontos = std::min(capa.Pontos, pontosAtuais());
        if (pontos > Currency()) {
            Envia_SQL(
                QStringLiteral("update v_carcdc  set cdc_pontuacao = cdc_pontuacao - :pontos where "
                               "cdc_empresa=:emp and cdc_cliente=:cli"));
            MapaLinha::Valores valores(Canal());
            valores.add(SQL_DECIMAL, Texto_DecimalCurto(pontos));
            valores.add(SQL_INTEIRO, capa.Empresa);
            valores.add(SQL_INTEIRO, capa.Cliente);
            Exec_SQL(Canal(), EXEC_EXECUTAR);
        }
    }
}

// ---- reading ------------------------------------------------------------------------------------

QString TClass_Venda::ConsultarNota(const TReg_ChaveNotaTipo& chave) {
    return Protege(QStringLiteral("ConsultarNota"), [&]() -> QString {
        if (chave.FG <= 0 || chave.Nota <= 0 || chave.Serie.trimmed().isEmpty())
            return FaltaInformar(QStringLiteral("FILIAL E/OU PEDIDO E/OU SERIE"));
        auto junta = [](const QString& t, int oper) {
            return QStringLiteral(
                       " left join %1 on %1.vda_fg = estlct1v.lct_fg and %1.vda_tipo = estlct1v.lct_tipo"
                       " and %1.vda_nota = estlct1v.lct_nota and %1.vda_serie = estlct1v.lct_serie"
                       " and %1.vda_operacao = %2")
                .arg(t)
                .arg(oper);
        };
        Envia_SQL(QStringLiteral(
                      "select estlct1v.*, coalesce(trim(vdainf2.vda_str_info), '') <> '' as tem_desconto_co,"
                      "dep.dep_razao, dep.dep_codigo from estlct1v") +
                  junta(QStringLiteral("vdainf2"), 8) + junta(QStringLiteral("vdainf1"), 1) +
                  QStringLiteral(" left join cadclidep dep on dep.dep_cliente = estlct1v.lct_cod_cliente and "
                                 "replace(vdainf1.vda_str_info,\"0\",\"\") = dep.dep_razao") +
                  QStringLiteral(" where lct_tipo = :tp and lct_nota = :nota and lct_fg = :fg") +
                  condicaoSerie(QStringLiteral("lct_serie")) +
                  QStringLiteral(" group by lct_fg, lct_tipo, lct_nota, lct_serie"));
        MapaLinha::Valores valores(Canal());
        valores.inteiro(chave.Tipo);
        valores.inteiro(chave.Nota);
        valores.inteiro(chave.FG);
        if (serieNaChave_) valores.texto(chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return Status::kEof;
        Init_RegistroCapa(capa_);
        Init_RegistroTeleEntrega(entrega_);
        MoveSQL_To_RecordCapa(false);
        if (capa_.TemDescontoCO) {
            TReg_DescontoCO co;
            if (ConsultarNota_CO(chave, co).isEmpty()) capa_.DescontoCO = co;
        }
        Envia_SQL(
            QStringLiteral("select vda_str_info from vdainf1 where vda_tipo=:tipo and vda_nota=:nota and "
                           "vda_fg=:fg and vda_operacao=1") +
            condicaoSerie(QStringLiteral("vda_serie")));
        MapaLinha::Valores dependente(Canal());
        dependente.inteiro(chave.Tipo);
        dependente.inteiro(chave.Nota);
        dependente.inteiro(chave.FG);
        if (serieNaChave_) dependente.texto(chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) {
            const QString dep = LeituraCampos::TextoLongo(Canal(), "vda_str_info");
            if (!dep.trimmed().isEmpty()) {
                capa_.IdentDependente = dep.left(16);
                capa_.NomeDependente = dep.mid(16, 40).trimmed();
            }
        }
        return QString();
    });
}

QString TClass_Venda::ConsultarPreVenda(int filial, std::int64_t pedido) {
    return Protege(QStringLiteral("ConsultarPreVenda"), [&]() -> QString {
        if (filial <= 0 || pedido <= 0) return FaltaInformar(QStringLiteral("FILIAL E/OU PEDIDO"));
        Envia_SQL(QStringLiteral(
            " select b.bai_regiao, r.reg_regiao, p.ped_tel_bairro, b.BAI_NOME, p.*  from estped as p  left "
            "outer join carcidreg as r on   r.reg_cidade = p.ped_tel_cidade and   r.reg_codigo = "
            "p.ped_tel_regiao  left outer join cadbai as b on   b.bai_cidade = p.ped_tel_cidade and   "
            "b.bai_codigo = p.ped_tel_bairro  where ped_fg=:fg   and ped_pedido=:pedido"));
        MapaLinha::Valores valores(Canal());
        valores.inteiro(filial);
        valores.inteiro(pedido);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return Status::kEof;
        Init_RegistroCapa(capa_);
        Init_RegistroTeleEntrega(entrega_);
        MoveSQL_To_RecordCapa(true);
        return QString();
    });
}

void TClass_Venda::MoveSQL_To_RecordTeleEntrega(TReg_TeleEntrega& e) {
    const int c = Canal();
    for (const auto* t : {&kEntrega, &kEntregaNegociada, &kEntregaLida})
        MapaLinha::le(c, *t, e, MapaLinha::Leitura::Estrita);
}

void TClass_Venda::MoveSQL_To_RecordCapa(bool preVenda, bool origem) {
    const int c = Canal();
    TReg_CapaVenda& k = capa_;
    k.AConferir = false;
    k.UsouSenha.clear();
    k.ViasImpressao = 1;
    // The columns both tables share, each under its table's prefix.
    const QString p = preVenda ? QStringLiteral("ped_") : QStringLiteral("lct_");
    MapaLinha::le(c, kCapaComum, k, MapaLinha::Leitura::Estrita, p);
    MapaLinha::le(c, kCapaComumLida, k, MapaLinha::Leitura::Estrita, p);
    if (preVenda) {
        lePreVenda(c, k);
        MoveSQL_To_RecordTeleEntrega(entrega_);
        k.Entrega = entrega_;
        k.DataNegociadaEntrega = entrega_.DataNegociada;
        k.HoraNegociadaEntrega = entrega_.HoraNegociada;
        k.FoneEntrega = entrega_.Fone;
        return;
    }
    k.Operacao = Get_Operacao_ByNumTipo(LeituraCampos::Inteiro(c, QStringLiteral("lct_tipo")));
    k.SubTipo = Get_Oper_ByNum(LeituraCampos::InteiroVazio(c, "lct_oper"));
    for (const auto* t : {&kNotaChave, &kNotaSerie, &kCapaNota, &LinhaNota::FaixasICMS<CV>(), &kCapaNotaLida})
        MapaLinha::le(c, *t, k, MapaLinha::Leitura::Estrita);
    if (k.Serie.isEmpty()) k.Serie = QStringLiteral("--");
    k.DuplicataLida = k.Duplicata;
    for (TReg_TeleEntrega* e : {&k.Entrega, &entrega_})
        MapaLinha::le(c, kEntregaNota, *e, MapaLinha::Leitura::Estrita);
    if (origem) MapaLinha::le(c, kOrigemEntrega, k, MapaLinha::Leitura::Estrita);
}

QString TClass_Venda::ConsultarNota_CO(const TReg_ChaveNotaTipo& chave, TReg_DescontoCO& desconto) {
    return Protege(QStringLiteral("ConsultarNota_CO"), [&]() -> QString {
        Limpa_DescontoCO(desconto);
        const int aux = Get_TabelaAux();
        Envia_SQL(
            QStringLiteral("select vda_str_info from vdainf2  where vda_fg = :fg                 and "
                           "vda_tipo = :tp              and vda_nota = :nota            and vda_serie "
                           "=:serie           and vda_operacao = 8          "));
        MapaLinha::Valores valores(aux);
        valores.inteiro(chave.FG);
        valores.inteiro(chave.Tipo);
        valores.inteiro(chave.Nota);
        valores.texto(chave.Serie);
        Exec_SQL(aux, EXEC_ABRIR);
        if (Exec_SQL(aux, EXEC_EOF)) return Status::kEof;
        for (; !Exec_SQL(aux, EXEC_EOF); Exec_SQL(aux, EXEC_PROXIMO)) {
            const TReg_DescontoCO linha = Decode_DescontoCO(LeituraCampos::Texto(aux, "vda_str_info"));
            for (int i = 0; i < 4; ++i) desconto.Valores[i] += linha.Valores[i];
            desconto.Valores[4] = Currency();
        }
        return QString();
    });
}

QString TClass_Venda::DeletarPreVendas_ByKey(int filial, std::int64_t pedido, bool replicacao) {
    return Protege(QStringLiteral("DeletarPreVendas_ByKey"), [&]() -> QString {
        if (replicacao) Force_ReplicacaoOfTrash(1);
        struct Desliga {
            bool ativo;
            ~Desliga() {
                if (ativo) Force_ReplicacaoOfTrash(0);
            }
        } desliga{replicacao};
        const QString tipos = QStringLiteral(" and vda_tipo in (:tipo_pv,:tipo_orc) ");
        auto apaga = [&](const QString& sql, bool comTipos) {
            Envia_SQL(sql);
            MapaLinha::Valores valores(Canal());
            valores.inteiro(filial);
            valores.inteiro(pedido);
            if (comTipos) {
                valores.inteiro(Get_NumTipo(O::PreVenda));
                valores.inteiro(Get_NumTipo(O::Orcamento));
            }
            Exec_SQL(Canal(), EXEC_EXECUTAR);
        };
        for (const char* t : {"estped2", "estped1", "estped"})
            apaga(QStringLiteral("delete from %1 where ped_fg=:fg and ped_pedido=:ped").arg(QLatin1String(t)),
                  false);
        for (const char* t : {"vdainf1", "vdainf2", "vdainf3"})
            apaga(QStringLiteral("delete from %1 where vda_fg=:fg and vda_nota=:nota").arg(QLatin1String(t)) +
                      tipos,
                  true);
        apaga(QStringLiteral("delete from lotmov where mov_base_oper=0 and mov_fg=:fg and mov_nota=:ped and "
                             "mov_tipo in (:tipo_pv,:tipo_orc) and mov_cod_forn=1"),
              true);
        ExcluirESTLCt10v(filial, pedido, QString());
        return QString();
    });
}

// ---- pending-note queue, return key, cancellation reversal --------------------------------------

QString TClass_Venda::Add_TrnNota_Pendente(const TReg_TrnNotaPendente& nota, bool replicacaoTratada) {
    constexpr int kCanalFila = 5;
    if (!isTableExist(kCanalFila, Ret_Nome_Banco(), QStringLiteral("trnvda")))
        return QStringLiteral(
            "Houve erro na criação da tabela TRNVDA no banco de dados, favor entrar em contato "
            "com a Quorvel.");
    const int filial = ParametrosHost::FilialLogada();
    if (!replicacaoTratada) SetReplic(filial, 0);
    QString status;
    for (int tentativa = 1;; ++tentativa) {
        try {
            Envia_SQL(QStringLiteral(
                "insert into trnvda ( trn_id_caixa,trn_id_caixa_hash,trn_key_vda_fg, "
                "trn_key_vda_nota,trn_key_vda_tipo,trn_key_vda_serie,trn_key_pv_num ) values ( "
                ":id_caixa,crc32(:id_caixa),:key_vda_fg, "
                ":key_vda_nota,:key_vda_tipo,:key_vda_serie,:key_pv_num "
                ") "));
            MapaLinha::Valores valores(kCanalFila);
            valores.texto(nota.IdCaixa);
            valores.inteiro(nota.FG);
            valores.inteiro(nota.Nota);
            valores.inteiro(nota.Tipo);
            valores.texto(nota.Serie);
            valores.texto(nota.PreVenda);
            Exec_SQL(kCanalFila, EXEC_EXECUTAR);
            break;
        } catch (const std::exception& e) {
            // A lost transaction is not something a pause mends.
            if (isTransacaoPerdida(e)) {
                if (!replicacaoTratada) SetReplic(filial, 1);
                throw;
            }
            // The pauses wait for a table another terminal holds; a row the server refuses for what
            // it is (a duplicate key, a rule) is refused again, and the caller's transaction would
            // stay open for nothing: that failure ends the queueing at once, with its reason.
            const bool recusada = dynamic_cast<const EZSQLException*>(&e) && !isConflitoBloqueio(e);
            if (!recusada && tentativa < kTentativasFila) {
                QThread::msleep(static_cast<unsigned long>(pausaFilaMs_));
                continue;
            }
            status = QStringLiteral("Erro ao adicionar pendência em Add_TrnNota_Pendente");
            if (replicacaoTratada || recusada) status += QStringLiteral(": ") + QString::fromUtf8(e.what());
            try {
                Lanca_Log(kCanalFila, 5, QStringLiteral("MRQ405"), QStringLiteral("Add_TrnNota_Pendente"),
                          QString::fromUtf8(e.what()));
            } catch (const std::exception&) {
                // The status already tells the caller; a failed audit row changes nothing.
            }
            break;
        }
    }
    if (!replicacaoTratada) SetReplic(filial, 1);
    return status;
}

QString TClass_Venda::Get_ChaveDevolucaoVenda(const TReg_CapaVenda& capa) {
    return QStringLiteral("DEVOLUCAO_VENDA|%1|%2|%3|%4|")
        .arg(capa.FG)
        .arg(capa.Nota)
        .arg(Get_NumTipo(capa.Operacao))
        .arg(capa.Serie);
}

QString TClass_Venda::ReverterCancelamento_NotaFiscal_Capa(const TReg_CapaVenda& capa) {
    return Protege(QStringLiteral("ReverterCancelamento_NotaFiscal_Capa"), [&]() -> QString {
        if (capa.FG <= 0 || capa.Nota <= 0 || capa.Serie.trimmed().isEmpty())
            return FaltaInformar(QStringLiteral("FILIAL E/OU NOTA"));
        Envia_SQL(
            QStringLiteral("update estlct1v set lct_cancelada = :cancelada,lct_dt_cancel = null,lct_oper = 7"
                           " where lct_fg = :fg and lct_tipo = :tipo and lct_nota = :nota and lct_serie = "
                           ":serie"));
        MapaLinha::Valores valores(Canal());
        valores.texto(QStringLiteral("0"));
        valores.inteiro(capa.FG);
        valores.inteiro(Get_NumTipo(capa.Operacao));
        valores.inteiro(capa.Nota);
        valores.texto(capa.Serie);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        if (isIntegracaoKV7Ativa()) {
            TClass_NSU_KV7 kv7(3);
            QString st;
            const QStringList cliente = {QStringLiteral("cli_codigo=") + capa.Cliente};
            if (!kv7.hasNSU(kOperKV7Cliente, cliente)) kv7.AddPendence(kOperKV7Cliente, cliente, st);
            kv7.AddPendence(get_NSUKV7_Operation(capa.Operacao), valoresChave(capa, true, QString()), st);
            if (!st.isEmpty()) throw Exception(QStringLiteral("Erro ao gerar pendência para KV7: ") + st);
        }
        return QString();
    });
}
