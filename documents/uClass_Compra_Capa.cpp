// Entry notes: the counters of the notes a branch numbers itself, the header validation and posting
// (estlct1c with estlct4c, the central-server lock check, the KV7 and accounting pendencies) and the
// header read back. Nothing here begins or ends a transaction: the caller's transaction holds the
// counter rows and undoes everything on failure.
#include "documents/uClass_Compra.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Nsu_Contabil.h"
#include "platform/host/dk_cmyf.h"

namespace {

using C = TOperacaoCompra;

constexpr int kPendenciaContabil = 200;
constexpr int kMaiorNota = 999999999;

QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

struct Contador {
    const char* tabela;
    const char* coluna;
};

// The counter of a kind that the branch numbers itself (kind 15 apart: the branch series).
Contador contadorDe(C tipo) {
    switch (tipo) {
        case C::CompraPorTransf:
        case C::PreCompraPorTransf:
        case C::PreCompraPedidoCpr:
            return {"scfseq2", "seq_ult_requisicao"};
        case C::AjusteEntrada:
            return {"scfseq2", "seq_ult_ajuste_entrada"};
        case C::Perdas:
            return {"scfseq2", "seq_ult_percas_vcto"};
        case C::Bonificacao:
            return {"scfseq2", "seq_ult_bonificacao"};
        case C::DevMerc:
            return {"scfseq2", "seq_ult_dev_mercadoria"};
        case C::DevMercMod01:
        case C::PerdasMod01:
            return {"scfseq", "seq_ult_nota_mu"};
        default:
            throw Exception(QStringLiteral("Operação %1 sem contador de lançamento")
                                .arg(TClass_Compra::Get_NomeTipo(tipo)));
    }
}

TReg_ChaveSEQ3 serieRICMS(int filial) {
    return {filial, TTipoSequencia::LCTOMNLSP_S, QString()};
}

// The key values of a note in the pendency queues.
QStringList chavesPendencia(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    return {QStringLiteral("lct_fg=%1").arg(capa.FG), QStringLiteral("lct_tipo=%1").arg(numTipo),
            QStringLiteral("lct_nota=%1").arg(capa.Nota),
            QStringLiteral("lct_cod_forn=%1").arg(capa.Fornecedor), QStringLiteral("lct_serie=") + serie};
}

// The key columns of the header's two tables.
MapaLinha::Linha chaveCapa(const char* tabela, const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    MapaLinha::Linha l{QLatin1String(tabela)};
    l.inteiro("lct_fg", "fg", capa.FG)
        .inteiro("lct_tipo", "tipo", numTipo)
        .inteiro("lct_nota", "nota", capa.Nota)
        .inteiro("lct_cod_forn", "cod_forn", capa.Fornecedor)
        .texto("lct_serie", "serie", serie);
    return l;
}

// The estlct1c row: the ICMS values with their funds, the discount with the relief when asked.
MapaLinha::Linha linhaESTLCT1c(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie,
                               bool desoneracaoNoDesconto) {
    MapaLinha::Linha l = chaveCapa("estlct1c", capa, numTipo, serie);
    l.data("lct_dt_emissao", "dt_emissao", capa.DataLancamento.date())
        .data("lct_dt_emissao_nf", "dt_emissao_nf", capa.DataEmissaoNF.date())
        .inteiro("lct_nat_oper", "nat_oper", capa.NaturezaOperacao)
        .decimal("lct_vlr_nota", "vlr_nota", capa.ValorNota)
        .decimal("lct_base_icm", "base_icm", capa.BaseICMS)
        .decimal("lct_vlr_icm", "vlr_icm", capa.ValorICMS + capa.FCPTotal)
        .decimal("lct_per_icm", "per_icm", capa.PercICMS)
        .decimal("lct_base_icm_ret", "base_icm_ret", capa.BaseICMSRetido)
        .decimal("lct_vlr_icm_ret", "vlr_icm_ret", capa.ValorICMSRetido + capa.FCPSTTotal)
        .decimal("lct_vlr_ipi", "vlr_ipi", capa.ValorIPI, 4)
        .decimal("lct_vlr_repasse", "vlr_repasse", capa.ValorRepasse)
        .decimal("lct_vlr_isento", "vlr_isento", capa.ValorIsento)
        .inteiro("lct_mod_pgto", "mod_pgto", capa.ModalidadePgto)
        .texto("lct_duplicata", "duplicata", capa.Duplicata)
        .texto("lct_usuario", "usuario", capa.Usuario)
        .texto("lct_hora", "hora", capa.Hora)
        .inteiro("lct_grupo", "grupo", capa.Grupo)
        .inteiro("lct_conta", "conta", capa.Conta)
        .inteiro("lct_td", "td", capa.TD)
        .decimal("lct_despesas", "despesas", capa.DespesasAcessorias)
        .data("lct_dt_cancel", "dt_cancel", capa.DataCancelamento)
        .flag("lct_cancelada", "cancelada", capa.Cancelada)
        .decimal("lct_vlr_itens", "vlr_itens", capa.ValorItens)
        .inteiro("lct_fg_orig", "fg_orig", capa.FGOrigem)
        .flag("lct_todos_zarivovdos", "todos", capa.TodosConectados)
        .decimal("lct_desconto", "desconto",
                 desoneracaoNoDesconto ? capa.Desconto + capa.ValorTotalDesoneracao : capa.Desconto)
        .inteiro("lct_conferido", "conferido", capa.Conferido)
        .inteiro("lct_idx_forn", "idx_forn", capa.IndiceFornecedor)
        .texto("lct_modelo", "modelo", capa.Modelo)
        .data("lct_data_escrituracao", "data_escrituracao", capa.DataEscrituracao.date());
    return l;
}

MapaLinha::Linha linhaESTLCT4c(const TReg_ESTLCT1c& capa, int numTipo, const QString& serie) {
    MapaLinha::Linha l = chaveCapa("estlct4c", capa, numTipo, serie);
    l.decimal("lct_vlr_despesas_acessorias", "despesas_acessorias", capa.DespesasAcessorias)
        .decimal("lct_vlr_frete", "vlr_frete", capa.ValorFrete)
        .inteiro("lct_tipo_frete", "tipo_frete", TClass_Compra::Get_ModalidadeFrete(capa.TipoFrete))
        .decimal("lct_vlr_seguro", "vlr_seguro", capa.ValorSeguro)
        .decimal("lct_vlr_servico", "vlr_servico", capa.ValorServico)
        .decimal("lct_vlr_despesas_financeiras", "despesas_financeiras", capa.DespesasFinanceiras)
        .inteiro("lct_lp", "lp", capa.LP)
        .texto("lct_chave_nfe", "chave_nfe", capa.ChaveNFe.trimmed())
        .inteiro("lct_desoneracao_total_nf", "desoneracao_total_nf", capa.DesoneracaoTotalNF)
        .inteiro("lct_origem_lcto", "origem_lcto", capa.OrigemLcto)
        .decimal("lct_bc_icms_total", "bc_icms_total", capa.BCICMSTotal)
        .decimal("lct_vlr_icms_total", "vlr_icms_total", capa.ValorICMSTotal)
        .decimal("lct_vlr_total_desoneracao", "vlr_total_desoneracao", capa.ValorTotalDesoneracao)
        .decimal("lct_bc_fcp_total", "bc_fcp_total", capa.BCFCPTotal)
        .decimal("lct_fcp_total", "fcp_total", capa.FCPTotal)
        .decimal("lct_fcp_st_total", "fcp_st_total", capa.FCPSTTotal)
        .decimal("lct_bc_icms_st_retido_ant", "bc_icms_st_retido_ant", capa.BCICMSSTRetidoAnt)
        .decimal("lct_icms_st_retido_ant", "icms_st_retido_ant", capa.ICMSSTRetidoAnt)
        .decimal("lct_bc_fcp_st_total_retido_ant", "bc_fcp_st_retido_ant", capa.BCFCPSTRetidoAnt)
        .decimal("lct_fcp_st_retido_ant", "fcp_st_retido_ant", capa.FCPSTRetidoAnt)
        .decimal("lct_vlr_total_bruto_prod", "vlr_total_bruto_prod", capa.ValorTotalBrutoProd)
        .decimal("lct_vlr_imposto_importacao", "vlr_imposto_importacao", capa.ValorImpostoImportacao)
        .decimal("lct_vlr_total_ipi", "vlr_total_ipi", capa.ValorTotalIPI)
        .decimal("lct_vlr_ipi_devolvido", "vlr_ipi_devolvido", capa.ValorIPIDevolvido)
        .longo("lct_info_complementar", "info_complementar", capa.InfoComplementar);
    return l;
}

}  // namespace

// ---- counters -----------------------------------------------------------------------------------

int TClass_Compra::Get_SequenciaLcto(int filial, TOperacaoCompra tipo) {
    return Protege(QStringLiteral("Get_SequenciaLcto"), [&]() -> int {
        if (tipo == C::PercasVctoRICMSSP) {
            const int numero = filial_->Get_SeqProxNF(serieRICMS(filial), false);
            return numero < 1 ? 1 : numero;
        }
        const Contador c = contadorDe(tipo);
        // The row is made to exist (or locked when it does) before the locking read: a locking read
        // of a missing row locks only the gap, and two terminals creating the row would deadlock.
        Envia_SQL(QStringLiteral("insert into %1 (seq_fg) values (:fg) on duplicate key update seq_fg=seq_fg")
                      .arg(QLatin1String(c.tabela)));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        Envia_SQL(QStringLiteral("select %1 from %2 where seq_fg=:fg for update")
                      .arg(QLatin1String(c.coluna), QLatin1String(c.tabela)));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) return 1;
        const int numero = LeituraCampos::InteiroVazio(Canal(), QLatin1String(c.coluna), 1);
        return numero < 1 ? 1 : numero;
    });
}

void TClass_Compra::Set_SequenciaLcto(int filial, TOperacaoCompra tipo, QString& status, int numero) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Set_SequenciaLcto"), [&] {
        if (tipo == C::PercasVctoRICMSSP) {
            QString st;
            filial_->Set_SeqProxNF(serieRICMS(filial), numero, st);
        } else {
            const Contador c = contadorDe(tipo);
            MapaLinha::Linha l{QLatin1String(c.tabela)};
            l.inteiro("seq_fg", "fg", filial).chave().inteiro(QLatin1String(c.coluna), "ultimo", numero);
            l.atualiza(Canal());
            // A branch without its row: storing nothing would hand the same number out again.
            if (Get_LastColunas_Afetadas(Canal()) == 0) l.insere(Canal());
        }
        status.clear();
    });
}

// ---- header -------------------------------------------------------------------------------------

QString TClass_Compra::Valida_InformacaoCapa(const TReg_ESTLCT1c& capa) const {
    return Protege(QStringLiteral("Valida_InformacaoCapa"), [&]() -> QString {
        if (capa.FG <= 0) return faltaInformar(QStringLiteral("FILIAL"));
        if (capa.Nota <= 0) return faltaInformar(QStringLiteral("NOTA"));
        if (capa.Serie.trimmed().isEmpty()) return faltaInformar(QStringLiteral("SÉRIE DA NOTA"));
        if (capa.FGOrigem < 1) return faltaInformar(QStringLiteral("FILIAL ORIGEM"));
        if (capa.Nota > kMaiorNota) return QStringLiteral("Número da nota está maior que 9 caracteres");
        const bool entradaICMS = capa.Tipo == C::EntradaICMSMod01 || capa.Tipo == C::EntradaICMSNFe;
        if (capa.ValorNota <= Currency() && !entradaICMS)
            return faltaInformar(QStringLiteral("VALOR DA NOTA"));
        if (capa.Fornecedor <= 0) return faltaInformar(QStringLiteral("CODIGO FORNECEDOR"));
        const bool nfe = capa.Modelo == QLatin1String("55");
        if ((capa.Tipo == C::Compra || capa.Tipo == C::PreCompraMnl) && nfe &&
            capa.ChaveNFe.trimmed().isEmpty())
            return faltaInformar(QStringLiteral("CHAVE DA NF-E"));
        if (capa.Tipo == C::DevMercMod01 && nfe)
            return QStringLiteral(
                "Modelo da nota fiscal (55) não condiz com o tipo de nota lançado (Devolução de Mercadoria "
                "MU).");
        return QString();
    });
}

void TClass_Compra::Lancar_CapaNota_Fiscal(const TReg_ESTLCT1c& capa, bool verificaTrava, QString& status,
                                           bool desoneracaoNoDesconto) {
    Protege(QStringLiteral("Lancar_CapaNota_Fiscal"), [&] {
        status = Status::kErroDefault;
        QString msg = Valida_InformacaoCapa(capa);
        if (msg.isEmpty() && verificaTrava) msg = GetTravaNota_byWEB(capa);
        if (!msg.isEmpty()) {
            status = msg;
            return;
        }
        tipoAtual_ = Get_NumTipo(capa.Tipo);
        const QString serie = Formata_Serie(capa.Tipo, capa.Serie);

        Envia_SQL(
            QStringLiteral("select lct_fg, lct_dt_emissao from estlct1c where lct_fg=:fg and lct_tipo=:tp "
                           "and lct_nota=:nota "
                           "and lct_cod_forn=:cf and lct_serie=:serie"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(capa.FG));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(tipoAtual_));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(capa.Nota));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(capa.Fornecedor));
        Instr_SQL(Canal(), 0, SQL_TEXTO, serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) {
            status = QStringLiteral("Nota para este fornecedor já Lançada em ") +
                     Ret_Parametro(Canal(), QStringLiteral("lct_dt_emissao"));
            return;
        }

        linhaESTLCT1c(capa, tipoAtual_, serie, desoneracaoNoDesconto).insere(Canal());
        linhaESTLCT4c(capa, tipoAtual_, serie).insere(Canal());
        status = Lancar_PendenciasCapa(capa, serie);
    });
}

QString TClass_Compra::Lancar_PendenciasCapa(const TReg_ESTLCT1c& capa, const QString& serie) {
    if (!isPendenciaKV7(capa.Tipo)) return QString();
    if (capa.Tipo == C::CompraPorTransf) {
        // A pre-entry whose transfer note says it needs no integration of its own.
        Envia_SQL(
            QStringLiteral("select trn_tipo from trninf1 where trn_operacao = 08 and (trn_str_info = "
                           ":chave or trn_str_info = :chaveold)"));
        const QString chave = Get_ChaveNota(capa, false);
        QString chaveAntiga = chave;
        try {
            chaveAntiga = Get_ChaveNota(capa, true);
        } catch (const Exception&) {
            // A number or supplier too long for the fixed-width key: no note was linked by that form.
        }
        Instr_SQL(Canal(), 1, SQL_TEXTO, chave);
        Instr_SQL(Canal(), 0, SQL_TEXTO, chaveAntiga);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF) &&
            Ret_Parametro(Canal(), QStringLiteral("trn_tipo")) == QLatin1String("1"))
            return QString();
    }
    QString st;
    TClass_NSU_KV7 kv7(3);
    kv7.AddPendence(get_NSUKV7_Operation(capa.Tipo), chavesPendencia(capa, tipoAtual_, serie), st);
    if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
    if (!isPendenciaContabil(capa.Tipo)) return QString();
    TClass_NSU_Contabil contabil(3);
    contabil.AddPendence(
        kPendenciaContabil, capa.FG, capa.DataLancamento,
        chavesPendencia(capa, tipoAtual_, QLatin1Char('\'') + capa.Serie + QLatin1Char('\'')), st);
    if (!st.isEmpty()) return QStringLiteral("Erro ao gerar pendência para Integração Contabil: ") + st;
    return QString();
}

void TClass_Compra::Consultar(const TReg_ChaveCompra& chave, bool comFornecedor, bool qualquerTipo,
                              QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        variasNotas_ = false;
        Valida_Tabela(Canal());
        if (comFornecedor && (chave.Nota <= 0 || chave.Fornecedor <= 0)) {
            status = faltaInformar(QStringLiteral("NOTA E/OU FORNECEDOR"));
            return;
        }
        if (comFornecedor && chave.FG <= 0) {
            status = faltaInformar(QStringLiteral("FILIAL"));
            return;
        }
        if (comFornecedor && chave.Serie.trimmed().isEmpty()) {
            status = faltaInformar(QStringLiteral("SÉRIE DA NOTA"));
            return;
        }
        QString sql = QStringLiteral("select * from estlct1c left join estlct4c on ") +
                      Get_JoinChavePrimaria(QStringLiteral("estlct1c"), QStringLiteral("estlct4c")) +
                      QStringLiteral(" where estlct1c.lct_fg=:fg");
        const int numTipo = Get_NumTipo(chave.Tipo);
        if (qualquerTipo && chave.Tipo != C::CompraPorTransf)
            sql += QStringLiteral(" and ((estlct1c.lct_tipo= %1) or (estlct1c.lct_tipo= 2))").arg(numTipo);
        else
            sql += QStringLiteral(" and estlct1c.lct_tipo= %1").arg(numTipo);
        sql += QStringLiteral(" and estlct1c.lct_nota=:nota");
        sql += comFornecedor ? QStringLiteral(" and estlct1c.lct_cod_forn=:cf and estlct1c.lct_serie=:serie")
                             : QStringLiteral(" and estlct1c.lct_serie=:serie");
        Envia_SQL(sql);
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.Nota));
        if (comFornecedor) Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.Fornecedor));
        Instr_SQL(Canal(), 0, SQL_TEXTO, Formata_Serie(chave.Tipo, chave.Serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_ESTLCT1c lido;
        Init_RegistroCapa(lido);
        static_cast<TReg_ChaveCompra&>(lido) = chave;
        Preencher_RegistroCapa(lido);
        capa_ = lido;
        Exec_SQL(Canal(), EXEC_PROXIMO);
        variasNotas_ = !Exec_SQL(Canal(), EXEC_EOF);
        status.clear();
    });
}

void TClass_Compra::Preencher_RegistroCapa(TReg_ESTLCT1c& capa) {
    using namespace LeituraCampos;
    const int c = Canal();
    auto inteiro = [c](const char* col, int padrao = 0) {
        return InteiroPadrao(c, QLatin1String(col), padrao);
    };
    auto moeda = [c](const char* col) { return MoedaBranda(c, QLatin1String(col)); };
    auto data = [c](const char* col) {
        const QDate d = DataOuNula(c, QLatin1String(col));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    };
    capa.FG = inteiro("lct_fg");
    capa.Tipo = Get_Operacao_ByNumTipo(inteiro("lct_tipo", 1));
    capa.Nota = inteiro("lct_nota");
    capa.Fornecedor = inteiro("lct_cod_forn");
    capa.Serie = Formata_Serie(capa.Tipo, Texto(c, QStringLiteral("lct_serie")));
    capa.DataLancamento = data("lct_dt_emissao");
    capa.DataEmissaoNF = data("lct_dt_emissao_nf");
    capa.NaturezaOperacao = inteiro("lct_nat_oper");
    capa.ValorNota = moeda("lct_vlr_nota");
    capa.Desconto = moeda("lct_desconto");
    capa.BaseICMS = moeda("lct_base_icm");
    capa.ValorICMS = moeda("lct_vlr_icm");
    capa.PercICMS = moeda("lct_per_icm");
    capa.ValorIsento = moeda("lct_vlr_isento");
    capa.BaseICMSRetido = moeda("lct_base_icm_ret");
    capa.ValorICMSRetido = moeda("lct_vlr_icm_ret");
    capa.ModalidadePgto = inteiro("lct_mod_pgto");
    capa.Duplicata = Texto(c, QStringLiteral("lct_duplicata"));
    capa.Usuario = Texto(c, QStringLiteral("lct_usuario"));
    capa.Hora = Texto(c, QStringLiteral("lct_hora"));
    capa.Grupo = inteiro("lct_grupo");
    capa.Conta = inteiro("lct_conta");
    capa.TD = inteiro("lct_td");
    capa.FGOrigem = inteiro("lct_fg_orig");
    capa.ValorIPI = moeda("lct_vlr_ipi");
    capa.ValorRepasse = moeda("lct_vlr_repasse");
    capa.DataCancelamento = Texto(c, QStringLiteral("lct_dt_cancel"));
    capa.Cancelada = Flag(c, QStringLiteral("lct_cancelada"));
    capa.ValorItens = moeda("lct_vlr_itens");
    capa.TodosConectados = Flag(c, QStringLiteral("lct_todos_zarivovdos"));
    capa.Conferido = inteiro("lct_conferido");
    capa.IndiceFornecedor = inteiro("lct_idx_forn");
    capa.Modelo = Texto(c, QStringLiteral("lct_modelo"));
    capa.DataEscrituracao = data("lct_data_escrituracao");
    // The estlct4c part, with the defaults of a note posted without it.
    capa.TipoFrete = static_cast<std::uint8_t>(Get_ModalidadeFrete_ByCodigo(inteiro("lct_tipo_frete", 1)));
    capa.LP = inteiro("lct_lp", -1);
    capa.DesoneracaoTotalNF = inteiro("lct_desoneracao_total_nf", -1);
    capa.OrigemLcto = inteiro("lct_origem_lcto", -1);
    const QString financeiras = Texto(c, QStringLiteral("lct_vlr_despesas_financeiras"));
    capa.DespesasFinanceiras = Currency::fromDbText(financeiras, Currency::fromInteger(-1));
    capa.DespesasAcessorias = moeda("lct_vlr_despesas_acessorias");
    capa.ValorFrete = moeda("lct_vlr_frete");
    capa.ValorSeguro = moeda("lct_vlr_seguro");
    capa.ValorServico = moeda("lct_vlr_servico");
    capa.ChaveNFe = Texto(c, QStringLiteral("lct_chave_nfe"));
    capa.BCICMSTotal = moeda("lct_bc_icms_total");
    capa.ValorICMSTotal = moeda("lct_vlr_icms_total");
    capa.ValorTotalDesoneracao = moeda("lct_vlr_total_desoneracao");
    capa.BCFCPTotal = moeda("lct_bc_fcp_total");
    capa.FCPTotal = moeda("lct_fcp_total");
    capa.FCPSTTotal = moeda("lct_fcp_st_total");
    capa.BCICMSSTRetidoAnt = moeda("lct_bc_icms_st_retido_ant");
    capa.ICMSSTRetidoAnt = moeda("lct_icms_st_retido_ant");
    capa.BCFCPSTRetidoAnt = moeda("lct_bc_fcp_st_total_retido_ant");
    capa.FCPSTRetidoAnt = moeda("lct_fcp_st_retido_ant");
    capa.ValorTotalBrutoProd = moeda("lct_vlr_total_bruto_prod");
    capa.ValorImpostoImportacao = moeda("lct_vlr_imposto_importacao");
    capa.ValorTotalIPI = moeda("lct_vlr_total_ipi");
    capa.ValorIPIDevolvido = moeda("lct_vlr_ipi_devolvido");
    capa.InfoComplementar = TextoLongo(c, QStringLiteral("lct_info_complementar"));
    if (capa.DespesasFinanceiras < Currency() || capa.LP < 0)
        getFieldsByCPRINF1(capa, capa.DespesasFinanceiras, capa.LP);
}

void TClass_Compra::getFieldsByCPRINF1(const TReg_ChaveCompra& chave, Currency& despesasFinanceiras,
                                       int& lp) {
    Protege(QStringLiteral("getFieldsByCPRINF1"), [&] {
        const int aux = Get_TabelaAux();
        despesasFinanceiras = Currency();
        lp = 0;
        Envia_SQL(
            QStringLiteral("select cpr_str_info from cprinf1 where cpr_fg=:fg and cpr_tipo=:tipo and "
                           "cpr_nota=:nota and cpr_cod_forn=:forn and cpr_serie=:serie and cpr_operacao=3"));
        Instr_SQL(aux, 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(Get_NumTipo(chave.Tipo)));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Nota));
        Instr_SQL(aux, 0, SQL_INTEIRO, QString::number(chave.Fornecedor));
        Instr_SQL(aux, 0, SQL_TEXTO, Formata_Serie(chave.Tipo, chave.Serie));
        Exec_SQL(aux, EXEC_ABRIR);
        if (Exec_SQL(aux, EXEC_EOF)) return;
        QString texto = LeituraCampos::Texto(aux, QStringLiteral("cpr_str_info"));
        const qsizetype i = texto.indexOf(QLatin1String("#LP:"));
        if (i >= 0) {
            lp = LeituraCampos::InteiroOuPadrao(QStringView(texto).mid(i + 4, 10).trimmed(), 0);
            texto.truncate(i);
        }
        despesasFinanceiras = LeituraCampos::MoedaBranda(QStringView(texto).trimmed());
    });
}
