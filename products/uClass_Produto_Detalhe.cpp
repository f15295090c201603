// The branch row of a product that a branch lacks, its checks, and the product rules asked before
// a posting.

#include <cmath>
#include <functional>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_AuxiliarEst.h"
#include "products/uClass_MD5RecordsPAF.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"

namespace {

// A QtdeSubstancias equal to this value turns off the price check and the registry check below. It
// is not zero, so the substance check in Valida_Informacao_ still lets it through.
constexpr std::int32_t kSemValidacaoSubstancia = -999999;

// The checks of a product's record report a failure by its message and the field it names.
using FalhaProdutoDetalhe = std::function<void(const QString& mensagem, const char* campo)>;

// The dates of the last price change, purchase and sale, when given, must be dates.
bool datasProdutoDetalheValidas(const TReg_ESTCAD& r, const FalhaProdutoDetalhe& falha) {
    // A blank or whitespace-only text counts as no date and passes. Only a non-blank text that
    // DateUtil::dataDeTexto cannot turn into a valid date fails.
    const auto dataInvalida = [](const QString& t) {
        return !t.trimmed().isEmpty() && !DateUtil::dataDeTexto(t).isValid();
    };
    // The dates are checked in this fixed order and the first bad one stops the rest, so each call
    // reports one field at most.
    if (dataInvalida(r.DtUltAlt)) {
        falha(QStringLiteral("Data referente a última alteração de preços está inválida"), "CAD_DT_ULT_ALT");
        return false;
    }
    if (dataInvalida(r.DtUltCpr)) {
        falha(QStringLiteral("Data referente a última compra está inválida"), "CAD_DT_ULT_CPR");
        return false;
    }
    if (dataInvalida(r.DtUltVda)) {
        falha(QStringLiteral("Data referente a última venda está inválida"), "CAD_DT_ULT_VDA");
        return false;
    }
    return true;
}

// The three prices must be above zero, unless the product skips the substance checks; each price
// that is not is reported, and the last one stands.
bool precosProdutoDetalheValidos(const TReg_ESTCAD& r, const FalhaProdutoDetalhe& falha) {
    if (r.QtdeSubstancias == kSemValidacaoSubstancia) return true;
    // Unlike the other checks, this one does not return at the first failure. For example, a zero
    // factory price and a zero sale price call falha twice, and status and campoValidacao_ end on
    // CAD_PCONSUMO.
    bool falhou = false;
    if (r.PFabrica <= Currency()) {
        falha(QStringLiteral("Preço de Fábrica não pode ser zero ou negativo "), "CAD_PFABRICA");
        falhou = true;
    }
    if (r.PCusto <= Currency()) {
        falha(QStringLiteral("Preço de Custo não pode ser zero ou negativo"), "CAD_PCUSTO");
        falhou = true;
    }
    if (r.PConsumo <= Currency()) {
        falha(QStringLiteral("Preço de Venda não pode ser zero ou negativo"), "CAD_PCONSUMO");
        falhou = true;
    }
    return !falhou;
}

// Older versions keep the PIS and COFINS codes on the product and require them.
bool codigosPisCofinsProdutoDetalhe(const TReg_ESTCAD& r, const FalhaProdutoDetalhe& falha) {
    // When Versao_Minima_Atendida holds for 138.1, the check passes at once. Otherwise PIS is
    // checked before COFINS, and a zero or negative id fails.
    if (Versao_Minima_Atendida(QStringLiteral("138.1"))) return true;
    if (r.IdPIS <= 0) {
        falha(QStringLiteral("Falta Informar Código do PIS"), "CAD_ID_PIS");
        return false;
    }
    if (r.IdCOFINS <= 0) {
        falha(QStringLiteral("Falta Informar Código do COFINS"), "CAD_ID_COFINS");
        return false;
    }
    return true;
}

// A registry that is given, is not the placeholder and holds more than digits is asked of the
// product's type.
bool registroMSProdutoDetalheAVerificar(const TReg_ESTCAD& r) {
    // The registry is trimmed first, so surrounding spaces neither make a blank registry count as
    // given nor count as non-digit characters.
    const QString registroMS = r.RegMS.trimmed();
    return !registroMS.isEmpty() && registroMS != QLatin1String("8888888888888") &&
           r.QtdeSubstancias != kSemValidacaoSubstancia && Tem_NaoNumerico(registroMS);
}

// Whether the product's type requires a registry of digits only; a failing query counts as not
// required.
bool tipoExigeRegistroMSProdutoDetalhe(int c, const Currency& tipoProduto) {
    // Envia_SQL sets the statement, the type code is bound as a decimal text with four places, and
    // the cursor is opened. An unknown type returns no row and counts as not required.
    try {
        Envia_SQL(
            QStringLiteral("select tdp_grupo_principal, tdp_exigir_ms from esttdp where"
                           " tdp_tipo_produto =:tdp"));
        MapaLinha::Valores(c).add(SQL_DECIMAL, tipoProduto.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        // Only a stored text of exactly "1" requires digits. Any other value, or no row, gives
        // false.
        return !Exec_SQL(c, EXEC_EOF) &&
               LeituraCampos::TextoLongo(c, QStringLiteral("tdp_exigir_ms")) == QLatin1String("1");
    } catch (const std::exception& e) {
        // A lost transaction still propagates to the caller. Every other std::exception is turned
        // into false, and the registry goes unchecked.
        if (isTransacaoPerdida(e)) throw;
        return false;
    }
}

}  // namespace

void TClass_Produto::Valida_DataVencimento(const QString& vencimento, bool verificaIdade, QString& status) {
    // Status starts as the default error, so a path that leaves early keeps a non-empty status.
    // Only the passing paths clear it.
    status = Status::kErroDefault;
    const QString texto = vencimento.trimmed();
    // A text of zero or one character counts as no expiry and passes, for example "" or a lone
    // "/".
    if (texto.size() <= 1) {
        status.clear();
        return;
    }
    // Only the seven-character form is parsed, with day 01 placed in front, so MM/AAAA becomes
    // 01/MM/AAAA. Any other length gives an invalid date.
    const QDate data = texto.size() == 7 ? DateUtil::dataDeTexto(QStringLiteral("01/") + texto) : QDate();
    if (!data.isValid()) {
        status = QStringLiteral("Data de vencimento ") + texto +
                 QStringLiteral(" informada está inválida. Informe MM/AAAA (mes/ano)");
        campoValidacao_ = QStringLiteral("CAD_DATA_VECTO");
        return;
    }
    if (verificaIdade) {
        // Only whole years are compared. With the clock in year Y, any month of year Y-10 passes
        // and any month of Y-11 fails.
        const QDateTime agora = H_D_S(5, ParametrosHost::FilialLogada(), 0);
        if (agora.date().year() - data.year() > 10) {
            status = QStringLiteral("Data de vencimento ") + texto +
                     QStringLiteral(" informada está retrocedendo mais de 10 anos.");
            campoValidacao_ = QStringLiteral("CAD_DATA_VECTO");
            return;
        }
    }
    status.clear();
}

void TClass_Produto::Valida_Informacao_(const TReg_ESTCAD& r, QString& status) {
    // verificacao holds the last step reached, so a rethrown error is named Valida_Informacao_*N*.
    int verificacao = 1;
    try {
        status = Status::kErroDefault;
        // The three helpers report through this lambda, which sets both the message and the field
        // named in campoValidacao_.
        const FalhaProdutoDetalhe falha = [&](const QString& mensagem, const char* campo) {
            status = mensagem;
            campoValidacao_ = QString::fromLatin1(campo);
        };
        // An empty code fails only while naoEncontrado_ is false. With it set, a record without a
        // code goes on.
        if (r.Codigo.trimmed().isEmpty() && !naoEncontrado_)
            return falha(QStringLiteral("Falta informar o Código do Produto"), "CAD_CODIGO");
        verificacao = 2;
        // Zero substances stops both an inclusion and a change. naoEncontrado_ set picks the word
        // "inclusão" for the message.
        if (r.QtdeSubstancias == 0)
            return falha(QStringLiteral("Para ser possível concluir a ") +
                             (naoEncontrado_ ? QStringLiteral("inclusão") : QStringLiteral("alteração")) +
                             QStringLiteral(" de algum produto, informe pelo menos 1 substância"),
                         "SUBSTANCIA");
        verificacao = 3;
        // The list lookup is case-sensitive, so only the single uppercase letters A to D match. A
        // lowercase or blank curve fails.
        static const QStringList curvas = {"A", "B", "C", "D"};
        if (!curvas.contains(r.CurvaABC))
            return falha(QStringLiteral("Curva ABC está inválida, deve estar entre A,B,C ou D"),
                         "CAD_CURVA_ABC");
        verificacao = 4;
        // The expiry check writes its own status and field, and an empty status means it passed.
        // The default error is then restored, so a later failure or exception leaves a non-empty
        // status.
        Valida_DataVencimento(r.DataVecto, true, status);
        if (!status.isEmpty()) return;
        status = Status::kErroDefault;
        verificacao = 5;
        if (!datasProdutoDetalheValidas(r, falha)) return;
        verificacao = 6;
        if (!precosProdutoDetalheValidos(r, falha)) return;
        verificacao = 7;
        if (!codigosPisCofinsProdutoDetalhe(r, falha)) return;
        verificacao = 8;
        // The type's table is asked only for a registry that is present, not the excluded value,
        // and holds non-digit characters. A digits-only registry makes no query.
        if (registroMSProdutoDetalheAVerificar(r) &&
            tipoExigeRegistroMSProdutoDetalhe(Canal(), r.TipoProduto)) {
            status = QStringLiteral("Registro do produto no Ministério da Saúde deve conter somente números");
            return;
        }
        status.clear();
    } catch (const Exception& e) {
        // Both exception kinds are raised again with the step number. For example, a failure
        // inside the date checks becomes Valida_Informacao_*5*.
        Raise_Erro(QStringLiteral("Valida_Informacao_*%1*").arg(verificacao), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("Valida_Informacao_*%1*").arg(verificacao), e);
    }
}

// The ledger row that marks a branch row's creation, keyed in the layout of the long ledger key.
void TClass_Produto::Grava_MarcaDetalhe(std::int32_t filial, const TReg_ESTCAD& r) {
    const int c = Canal();
    const QString pFisica = ParametrosHost::Texto(ParametroHost::FilialFisica);
    // A physical-branch setting that is not a positive number falls back to branch 1 for the clock
    // reads.
    const int filialFisica = pFisica.toInt() > 0 ? pFisica.toInt() : 1;
    // H_D_S is read twice. The first read gives the time text, and the second gives the date used
    // in both the row and its key.
    const QDateTime hora = H_D_S(c, filialFisica, 1);
    const QDateTime agora = H_D_S(c, filialFisica, 0);
    const QString horaTexto = DateUtil::textoHora(hora.time());
    // The key is built from the branch padded to 4 digits (7 gives 0007), the code padded to 6,
    // the date as ddMMyy, the time's digits padded to 9, and then Chave_Curta for item 1.
    const QString chave = Alinha_Str(QString::number(filial), 4, false) + Alinha_Str(r.Codigo, 6, false) +
                          agora.date().toString(QStringLiteral("ddMMyy")) +
                          Alinha_Str(Filtra_Numeros(horaTexto), 9, false) + Chave_Curta(1);
    TReg_ESTRAZ marca;
    marca.FG = filial;
    marca.Codigo = LeituraCampos::InteiroEstrito(r.Codigo);
    marca.Data = agora;
    marca.Hora = horaTexto;
    marca.Documento = QStringLiteral("M-Grava-Det");
    marca.Operacao = OperacaoEstoque::AlteracaoManualEntrada;
    marca.CliForn = QStringLiteral("0");
    marca.VlrUnit = r.PConsumo;
    marca.Sinal = 1;
    // With quantity 0 the row moves no stock and its CMV comes out as 0; VlrUnit carries the sale
    // price. The row is written without a lot and without the series column.
    Linha_Razao(marca, chave, QString(), 0, false).insere(c, true);
}

void TClass_Produto::Gravar_AlterarDetalhe(TReg_ESTCAD& r, std::int32_t filial, QString& status) {
    // Inside Protege, status starts as the default error and is cleared only after every step has
    // run.
    Protege(QStringLiteral("Gravar_AlterarDetalhe"), [&] {
        status = Status::kErroDefault;
        std::int32_t filialLogada = ParametrosHost::FilialLogada();
        // A positive filialAlternativa_ stands in for the logged branch when deciding whether the
        // target branch is the local one.
        if (filialAlternativa_ > 0) filialLogada = filialAlternativa_;
        // A record whose Patrimonio code is above zero skips Valida_Informacao_ altogether.
        if (r.Patrimonio.Codigo <= 0) {
            Valida_Informacao_(r, status);
            if (!status.isEmpty()) return;
            status = Status::kErroDefault;
        }
        // For another branch, the shelf, expiry and last-movement dates are blanked, along with
        // this object's last supplier and purchase price. The new row starts with none of that
        // history.
        if (filial != filialLogada) {
            r.Prateleira.clear();
            r.DataVecto.clear();
            r.DtUltAlt.clear();
            r.DtUltCpr.clear();
            r.DtUltVda.clear();
            ultimoFornecedor_.clear();
            ultimoPCompra_ = Currency();
        }
        // A CprBloqueada value above 2 is reset to 0 before it is stored.
        if (r.CprBloqueada > 2) r.CprBloqueada = 0;

        const int c = Canal();
        // The average cost is rounded to four decimals, with halves going to the even neighbour,
        // and written with ten. For example, 1.23456 becomes 1.2346000000. The same text also
        // seeds the book average cost.
        const QString custoMedio = QString::number(std::nearbyint(r.CustoMedio * 10000.0) / 10000.0, 'f', 10);
        // A new branch row: no stock, purchase or ledger dates of its own yet.
        MapaLinha::Linha l(QStringLiteral("estcad1"));
        // Branch and code are added first, then the fields listed by Tabela_ESTCAD1 are taken from
        // r, then the fixed starting values.
        l.inteiro("cad_fg", "fg", filial)
            .inteiro("cad_codigo", "codigo", LeituraCampos::InteiroEstrito(r.Codigo));
        MapaLinha::acrescenta(l, Tabela_ESTCAD1(), r);
        l.decimal("cad_custo_medio", "customedio", custoMedio)
            .inteiro("cad_qtde_estoque", "qtdeest", 0)
            .data("cad_dt_ult_alt", "dtultalt", r.DtUltAlt)
            .data("cad_dt_ult_cpr", "dtultcpr", r.DtUltCpr)
            .data("cad_dt_ult_vda", "dtultvda", r.DtUltVda)
            .nulo("cad_dt_ult_bal", "dtultbal")
            .nulo("cad_dt_ult_ped", "dtultped")
            .decimal("cad_ult_pvenda", "ultpvenda", QStringLiteral("0"))
            .texto("cad_ult_fornecedor", "ultforn", QString())
            .decimal("cad_ult_pcompra", "ultpcompra", QStringLiteral("0"))
            .decimal("cad_perc_comis_padrao", "comiss", r.ComissaoPadrao)
            .decimal("cad_perc_comis_nivel2", "comissNV2", r.ComissaoNivel2)
            .decimal("cad_perc_comis_nivel3", "comissNV3", r.ComissaoNivel3)
            .decimal("cad_perc_comis_nivel4", "comissNV4", r.ComissaoNivel4)
            .decimal("cad_perc_comis_padrao_promtabl", "", r.ComissaoPadraoPromTabl)
            .decimal("cad_perc_comis_nivel2_promtabl", "", r.ComissaoNivel2PromTabl)
            .decimal("cad_perc_comis_nivel3_promtabl", "", r.ComissaoNivel3PromTabl)
            .decimal("cad_perc_comis_nivel4_promtabl", "", r.ComissaoNivel4PromTabl)
            .decimal("cad_custo_contabil", "", QStringLiteral("0.00"))
            .decimal("cad_custo_medio_contabil", "", custoMedio)
            .insere(c);

        // The new row is flagged through GravarAlterarMD5_Exigida for register 2, with its branch
        // and code as the conditions.
        TClass_MD5RecordsPAF::GravarAlterarMD5_Exigida(
            2,
            {QStringLiteral("cad_fg=\"%1\"").arg(filial), QStringLiteral("cad_codigo=\"%1\"").arg(r.Codigo)});

        // The ledger mark and the estcadf_popular row follow the insert, so a failure in either
        // one comes after the branch row already exists.
        Grava_MarcaDetalhe(filial, r);

        // The status from Gravar_DadosFPopular is passed on as it is; a non-empty one ends the
        // method there.
        Gravar_DadosFPopular(r, filial, status);
        if (!status.isEmpty()) return;
        status.clear();
    });
}

void TClass_Produto::Gravar_DadosFPopular(const TReg_ESTCAD& r, std::int32_t filial, QString& status) {
    Protege(QStringLiteral("Gravar_DadosFPopular"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // Branch and code form the key, so a second call for the same pair updates vlr_referencia
        // instead of adding a row. The value is written with 4 decimals.
        MapaLinha::Linha(QStringLiteral("estcadf_popular"))
            .inteiro("cad_fg", "fg", filial)
            .inteiro("cad_codigo", "codigo", LeituraCampos::InteiroEstrito(r.Codigo))
            .chave()
            .decimal("cad_vlr_referencia", "vlr_referencia", r.VlrReferencia, 4)
            .insereOuAtualiza(c);
        status.clear();
    });
}

bool TClass_Produto::ValidaFornBonificacao(const QString& fornecedor) {
    return Protege(QStringLiteral("ValidaFornBonificacao"), [&] {
        // A blank supplier code is never valid and makes no query.
        if (fornecedor.trimmed().isEmpty()) return false;
        const int c = Get_TabelaAux();
        // The query runs on the Get_TabelaAux channel. Both CNPJs are compared with dots, slashes
        // and hyphens stripped, the supplier's situation must not be 1, and any matching company
        // row gives true.
        Envia_SQL(QStringLiteral(
            "select replace(replace(replace(scf_cnpj, \".\", \"\"), \"/\", \"\"), \"-\", \"\") as scf_cnpj "
            "from scfemp "
            "where replace(replace(replace(scf_cnpj, \".\", \"\"), \"/\", \"\"), \"-\", \"\") = "
            "(select replace(replace(replace(cdf_cnpj, \".\", \"\"), \"/\", \"\"), \"-\", \"\") as cdf_cnpj "
            "from cpacdf "
            "where cdf_situacao <> 1 and cdf_cod_forn = :cod)"));
        MapaLinha::Valores(c).add(SQL_INTEIRO, QString::number(LeituraCampos::InteiroEstrito(fornecedor)));
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF);
    });
}

namespace {

// Loads the product's substances; a missing one is not a failure here (the others count).
void carregaSubstancias(TClass_AuxiliarEst& aux, std::int32_t codigo) {
    QString status;
    // The load's status is discarded, so a failed load simply leaves fewer links for
    // temSubstanciaControlada to scan.
    aux.Load_LigacoesProduto(aux.Canal(), codigo, status, true, false, 1);
}

// A principal substance of the loaded links that is reported to the controlled-drug system.
bool temSubstanciaControlada(TClass_AuxiliarEst& aux, std::int32_t codigo) {
    for (int i = 0; i < aux.Count_LigacoesProduto(); ++i) {
        TReg_ESTAUX l;
        QString s;
        aux.Get_LigacoesProduto(i, l, s);
        // The first link that has GerarInfoSNGPC set and is a principal substance of the product
        // ends the scan with true. If there is no such link, the result is false.
        if (l.GerarInfoSNGPC && aux.Subst_Is_Principal(codigo, 0, l.Codigo.toInt())) return true;
    }
    return false;
}

}  // namespace

bool TClass_Produto::Can_ProcessPsicoBy_SubstanciaControlada_Produto(std::int32_t codigo) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Can_ProcessPsicoBy_SubstanciaControlada_Produto "),
                              [&] {
                                  // A fresh TClass_AuxiliarEst is built on each call, so the
                                  // product's links are loaded anew every time.
                                  TClass_AuxiliarEst aux(4);
                                  carregaSubstancias(aux, codigo);
                                  return temSubstanciaControlada(aux, codigo);
                              });
}

bool TClass_Produto::ExigirRegMS(std::int32_t filial, std::int32_t codigo) {
    // A controlled principal substance decides on its own and skips the query. Otherwise the
    // type's general setting or its branch setting decides.
    if (Can_ProcessPsicoBy_SubstanciaControlada_Produto(codigo)) return true;
    return Protege(QStringLiteral("ExigirRegMS"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select tdp.tdp_exigir_ms as ms1, par.tdp_exigir_ms as ms2 from estcad as cad  inner join esttdp "
            "as tdp on "
            "cad.cad_tipo_produto=tdp.tdp_tipo_produto  inner join tdppar as par on "
            "cad.cad_tipo_produto=par.tdp_tipo_produto and par.tdp_fg=:fg  where cad.cad_codigo=:codigo"));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(filial));
        valores.add(SQL_INTEIRO, QString::number(codigo));
        Exec_SQL(c, EXEC_ABRIR);
        // Because the joins are inner, a product without a type row, or without a tdppar row for
        // this branch, returns no row and is not required.
        if (Exec_SQL(c, EXEC_EOF)) return false;
        // Either flag equal to "1" is enough: the general one from esttdp (ms1) or the branch's
        // own from tdppar (ms2).
        return LeituraCampos::TextoLongo(c, QStringLiteral("ms1")) == QLatin1String("1") ||
               LeituraCampos::TextoLongo(c, QStringLiteral("ms2")) == QLatin1String("1");
    });
}

bool TClass_Produto::ProdutoControlaLote(std::int32_t filial, std::int32_t codigo) {
    return Protege(QStringLiteral("ProdutoControlaLote"), [&] {
        TClass_TipoProduto tipos(1);
        TClass_AuxiliarEst aux(1);
        // A product object of its own, so that the caller's loaded product stays as it is.
        TClass_Produto produto(1);
        QString status;
        // A failed lookup of the product or of its type gives false rather than an error.
        produto.Consultar(QString::number(codigo), false, filial, status);
        if (!status.isEmpty()) return false;
        TReg_ESTCAD r;
        produto.Get_Reg_ESTCAD(r);
        tipos.Consultar(filial, r.TipoProduto, status, false);
        if (!status.isEmpty()) return false;
        TReg_ESTTDP tipo;
        tipos.Get_Registro(tipo);
        // A type that controls lots answers at once. Otherwise a controlled principal substance
        // still makes the product count as lot-controlled.
        if (tipo.ControlarLotes) return true;
        carregaSubstancias(aux, codigo);
        return temSubstanciaControlada(aux, codigo);
    });
}
