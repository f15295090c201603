#include "fiscal/uClass_NFeComplementar.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {
namespace LC = LeituraCampos;

// A key of operation 0 names its recipient too.
bool comDestinatario(const TReg_ChaveNFeComplementar& chave) {
    return chave.Operacao == 0;
}
}  // namespace

TClass_NFeComplementar::TClass_NFeComplementar(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NFeComplementar")) {}

TClass_NFeComplementar::~TClass_NFeComplementar() = default;

void TClass_NFeComplementar::Limpa_Chave(TReg_ChaveNFeComplementar& chave) {
    chave = TReg_ChaveNFeComplementar{};
}

void TClass_NFeComplementar::Limpa_RegistroItem(TReg_Item_NFeComplementar& reg) {
    reg = TReg_Item_NFeComplementar{};
    Limpa_Chave(reg.Chave);
}

std::uint8_t TClass_NFeComplementar::Get_DirecaoCFOP(int cfop) {
    const QChar primeiro = QString::number(cfop).at(0);
    if (primeiro == u'1' || primeiro == u'2') return 1;
    if (primeiro == u'5' || primeiro == u'6') return 2;
    return 0;
}

void TClass_NFeComplementar::Enviar_PorChave(const QString& select, const TReg_ChaveNFeComplementar& chave,
                                             bool serieSempre, bool operacaoConvertida) {
    QString sql = select + QStringLiteral(" where nfe_fg = :fg and nfe_oper = :oper and nfe_nota = :nota ");
    const bool comSerie = serieSempre || !chave.Serie.isEmpty();
    if (comSerie) sql += QStringLiteral(" and nfe_serie = :serie");
    if (comDestinatario(chave)) sql += QStringLiteral(" and nfe_cod_cli_forn = :forn");
    const int operacao = operacaoConvertida ? Get_NumTipo(chave.Operacao) : chave.Operacao;
    Envia_SQL(sql);
    MapaLinha::Valores v(Canal());
    v.inteiro(chave.FG);
    v.inteiro(operacao);
    v.inteiro(chave.Nota);
    if (comSerie) v.texto(chave.Serie);
    if (comDestinatario(chave)) v.inteiro(chave.CodCliForn);
    Exec_SQL(Canal(), EXEC_ABRIR);
}

TReg_ChaveNFeComplementar TClass_NFeComplementar::Ler_Chave() const {
    const int c = Canal();
    TReg_ChaveNFeComplementar k;
    k.FG = LC::InteiroPadrao(c, "nfe_fg", 0);
    k.Operacao = LC::Byte(c, "nfe_oper");
    k.Nota = LC::InteiroPadrao(c, "nfe_nota", 0);
    k.Serie = Ret_Parametro(c, "nfe_serie");
    k.TipoCliForn = LC::BytePadrao(c, "nfe_tipo_cli_forn", 0);
    // The column is a 32-bit number, widened with its sign.
    k.CodCliForn = LC::InteiroPadrao(c, "nfe_cod_cli_forn", 0);
    return k;
}

void TClass_NFeComplementar::Consultar_Capa(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar_Capa"), [&] {
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        Enviar_PorChave(QStringLiteral("select * from nfecompl1"), chave, false, false);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        const int c = Canal();
        TReg_CapaNFeComplementar r;
        r.Chave = Ler_Chave();
        r.HoraEmissao = Ret_Parametro(c, "nfe_hr_emissao");
        r.DataEmissao = LC::DataOuNula(c, "nfe_dt_emissao");
        r.DataEntrada = LC::DataOuNula(c, "nfe_dt_entrada");
        r.ChaveNFe = Ret_Parametro(c, "nfe_chave");
        r.ValorTotal = LC::MoedaBranda(c, "nfe_vlr_total");
        r.Status = LC::Byte(c, "nfe_status");
        r.Duplicata = Ret_Parametro(c, "nfe_duplicata");
        r.NSUKV7 = Ret_Parametro(c, "nfe_nsu_kv7");
        capa_ = r;
        status.clear();
    });
}

void TClass_NFeComplementar::Carregar_Itens(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Carregar_Itens"), [&] {
        Enviar_PorChave(QStringLiteral("select * from nfecompl2"), chave, false, false);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        const int c = Canal();
        auto lista = std::make_unique<std::vector<TReg_Item_NFeComplementar>>();
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_Item_NFeComplementar r;
            Limpa_RegistroItem(r);
            r.Chave = Ler_Chave();
            r.Seq = LC::InteiroPadrao(c, "nfe_seq", 0);
            r.Codigo = LC::InteiroPadrao(c, "nfe_codigo", 0);
            r.Qtde = LC::InteiroPadrao(c, "nfe_qtde", 0);
            r.CFOP = LC::InteiroPadrao(c, "nfe_cfop", 0);
            r.OrigemMerc = LC::BytePadrao(c, "nfe_origem_merc");
            r.CST = LC::BytePadrao(c, "nfe_cst");
            r.ValorICMS = LC::MoedaBranda(c, "nfe_vlr_icms");
            r.BaseICMS = LC::MoedaBranda(c, "nfe_base_icms");
            r.AliqICMS = LC::MoedaBranda(c, "nfe_aliq_icms");
            r.CreditarICMS = LC::InteiroPadrao(c, "nfe_creditar_icms", 0) == 0;
            r.ValorST = LC::MoedaBranda(c, "nfe_vlr_st");
            r.BaseST = LC::MoedaBranda(c, "nfe_base_st");
            r.AliqST = LC::MoedaBranda(c, "nfe_aliq_st");
            r.IPI = LC::MoedaBranda(c, "nfe_ipi");
            r.ValorAdicional = LC::MoedaBranda(c, "nfe_vlr_adicional");
            r.CSTPIS = LC::BytePadrao(c, "nfe_cst_pis");
            r.ValorPIS = LC::MoedaBranda(c, "nfe_vlr_pis");
            r.BasePIS = LC::MoedaBranda(c, "nfe_base_pis");
            r.AliqPIS = LC::MoedaBranda(c, "nfe_aliq_pis");
            r.CSTCOFINS = LC::BytePadrao(c, "nfe_cst_cofins");
            r.ValorCOFINS = LC::MoedaBranda(c, "nfe_vlr_cofins");
            r.BaseCOFINS = LC::MoedaBranda(c, "nfe_base_cofins");
            r.AliqCOFINS = LC::MoedaBranda(c, "nfe_aliq_cofins");
            lista->push_back(r);
        }
        itens_ = std::move(lista);
        status.clear();
    });
}

void TClass_NFeComplementar::Get_Item_Lista_Itens(int indice, TReg_Item_NFeComplementar& reg,
                                                  QString& status) {
    status = Status::kErroDefault;
    if (!itens_ || indice < 0 || indice >= Get_QtdeItens()) return;
    reg = (*itens_)[static_cast<std::size_t>(indice)];
    status.clear();
}

int TClass_NFeComplementar::GetCFOPByItensNF(const TReg_ChaveNFeComplementar& chave) {
    return Protege(QStringLiteral("GetCFOPByItensNF"), [&] {
        Envia_SQL(
            QStringLiteral("select nfe_cfop from nfecompl2 where nfe_fg=:fg and nfe_nota=:nota and "
                           "nfe_oper=:nfe_oper and nfe_serie=:serie and nfe_cod_cli_forn=:forn group by "
                           "nfe_cfop"));
        MapaLinha::Valores v(Canal());
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(Get_NumTipo(chave.Operacao));
        v.texto(chave.Serie);
        v.inteiro(chave.CodCliForn);
        Exec_SQL(Canal(), EXEC_ABRIR);
        QStringList cfops;
        for (; !Exec_SQL(Canal(), EXEC_EOF); Exec_SQL(Canal(), EXEC_PROXIMO))
            cfops << Ret_Parametro(Canal(), "nfe_cfop");
        // A note without items counts as the single CFOP 0.
        if (cfops.isEmpty() || cfops.contains(QStringLiteral("0"))) return 0;
        return LC::InteiroOuPadrao(cfops.first());
    });
}

void TClass_NFeComplementar::Consultar_Ligacao(const TReg_ChaveNFeComplementar& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar_Ligacao"), [&] {
        Enviar_PorChave(QStringLiteral("select * from nfecompllig"), chave, true, true);
        const int c = Canal();
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        auto lista = std::make_unique<std::vector<TReg_LigacaoNFeComplementar>>();
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_LigacaoNFeComplementar r;
            r.Chave = Ler_Chave();
            r.FGOrigem = LC::InteiroPadrao(c, "nfe_fg_origin", 0);
            r.TipoOrigem = LC::InteiroPadrao(c, "nfe_tipo_origin", 0);
            r.NotaOrigem = LC::InteiroPadrao(c, "nfe_nota_origin", 0);
            r.SerieOrigem = Ret_Parametro(c, "nfe_serie_origin");
            r.FornecedorOrigem = LC::InteiroPadrao(c, "nfe_cod_forn_origin", 0);
            r.BaseOperOrigem = LC::InteiroPadrao(c, "nfe_base_oper_origin", 0);
            lista->push_back(r);
        }
        ligacoes_ = std::move(lista);
        status.clear();
    });
}

void TClass_NFeComplementar::Get_Item_Lista_Ligacoes(int indice, TReg_LigacaoNFeComplementar& reg,
                                                     QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_Item_Lista_Ligacoes"), [&] {
        if (!ligacoes_ || indice < 0 || indice >= Count_Itens_Ligacoes()) return;
        reg = (*ligacoes_)[static_cast<std::size_t>(indice)];
        status.clear();
    });
}
