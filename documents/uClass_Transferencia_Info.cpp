// Transfer notes: information texts of notes (trninf1) and items (trninf2), the creation of trninf2
// with its replication row, and the carrier and cargo rows (transplct, transplct1) that notes of
// every side share.
#include <QRegularExpression>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Base operation of the carrier rows, by the side of the note.
constexpr int kBaseVenda = 0;
constexpr int kBaseEntrada = 1;
constexpr int kBaseTransf = 2;

const QString kCriaTRNINF2 = QStringLiteral(
    " create table trninf2 ("
    " trn_fg decimal(4,0) NOT NULL default 0,"
    " trn_tipo decimal(2,0) NOT NULL default 0,"
    " trn_nota decimal(8,0) NOT NULL default 0,"
    " trn_serie varchar(3) NOT NULL default '--',"
    " trn_seq decimal(3,0) NOT NULL default 0,"
    " trn_operacao decimal(2,0) NOT NULL default 0,"
    " trn_str_info varchar(200) default NULL,"
    " PRIMARY KEY (trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, trn_operacao))");

}  // namespace

// ---- trninf1 ------------------------------------------------------------------------------------

void TClass_Transferencia::Lancar_Info_TRNINF1(const TReg_TRNINF1& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRNINF1"), [&] {
        status = Status::kErroDefault;
        if (info.FG <= 0) {
            status = QStringLiteral("Falta informar Filial de Lançamento");
            return;
        }
        if (info.Nota <= 0) {
            status = QStringLiteral("Falta informar Número da Nota");
            return;
        }
        if (info.Info.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar StrInfo");
            return;
        }
        const QString tipo = QString::number(Get_NumTipo(info.Tipo));
        QString sql = QStringLiteral(
            "delete from trninf1 where trn_fg=:fg and trn_tipo=:tipo and trn_nota=:nota and "
            "trn_operacao=:oper");
        if (serieNaChave_) sql += QStringLiteral(" and trn_serie=:serie");
        Envia_SQL(sql);
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(info.FG));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, tipo);
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(info.Nota));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(info.Operacao));
        if (serieNaChave_) Instr_SQL(Canal(), 0, SQL_TEXTO, info.Serie);
        Exec_SQL(Canal(), EXEC_EXECUTAR);

        MapaLinha::Linha l(QStringLiteral("trninf1"));
        l.inteiro("trn_fg", "fg", info.FG)
            .inteiro("trn_tipo", "tipo", tipo)
            .inteiro("trn_nota", "nota", info.Nota)
            .inteiro("trn_operacao", "operacao", info.Operacao)
            .texto("trn_str_info", "strinfo", info.Info);
        if (serieNaChave_) l.texto("trn_serie", "serie_nota", info.Serie);
        l.insere(Canal());
        status.clear();
    });
}

void TClass_Transferencia::Excluir_Info_TRNINF_ByNota(const TReg_ChaveTransf& chave, QString& status) {
    Protege(QStringLiteral("Excluir_Info_TRNINF_ByNota"), [&] {
        status = Status::kErroDefault;
        QString sql =
            QStringLiteral("delete from trninf1 where trn_fg=:fg and trn_tipo=:tipo and trn_nota=:nota  ");
        if (serieNaChave_) sql += QStringLiteral(" and trn_serie=:serie");
        Envia_SQL(sql);
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(Get_NumTipo(chave.Tipo)));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(chave.Nota));
        if (serieNaChave_) Instr_SQL(Canal(), 0, SQL_TEXTO, chave.Serie);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

// ---- trninf2 ------------------------------------------------------------------------------------

void TClass_Transferencia::Lancar_Info_TRNINF2(const TReg_TRNINF2& info, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRNINF2"), [&] {
        status = Status::kErroDefault;
        QString st;
        Excluir_Info_TRNFINF2(info, st);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        MapaLinha::Linha(QStringLiteral("trninf2"))
            .inteiro("trn_fg", "fg", info.FG)
            .inteiro("trn_tipo", "tipo", Get_NumTipo(info.Tipo))
            .inteiro("trn_nota", "nota", info.Nota)
            .texto("trn_serie", "serie", info.Serie)
            .inteiro("trn_seq", "seq", info.Sequencia)
            .inteiro("trn_operacao", "operacao", info.Operacao)
            .texto("trn_str_info", "str_info", info.Info)
            .insere(Canal());
        status.clear();
    });
}

void TClass_Transferencia::Excluir_Info_TRNFINF2(const TReg_TRNINF2& info, QString& status) {
    Protege(QStringLiteral("Excluir_Info_TRNFINF2"), [&] {
        status = Status::kErroDefault;
        Envia_SQL(QStringLiteral("delete from trninf2 where") +
                  QStringLiteral(" trn_fg = :fg and trn_tipo = :tipo and trn_nota = :nota") +
                  QStringLiteral(" and trn_serie = :serie and trn_seq = :seq") +
                  QStringLiteral(" and trn_operacao = :operacao"));
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(info.FG));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(Get_NumTipo(info.Tipo)));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(info.Nota));
        Instr_SQL(Canal(), 0, SQL_TEXTO, info.Serie);
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(info.Sequencia));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(info.Operacao));
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_Transferencia::Cria_Tabela_TRNINF2() {
    Protege(QStringLiteral("Lancar_Info_TRNINF2"), [&] {
        Envia_SQL(QStringLiteral("show tables like \"trninf2\" "));
        Instr_SQL(Canal(), 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) return;
        // A create statement ends any open transaction on the server: it would commit the caller's
        // half-posted work.
        if (Em_Transacao())
            throw Exception(QStringLiteral("A tabela trninf2 não pode ser criada dentro de uma transação"));
        Envia_SQL(kCriaTRNINF2);
        Instr_SQL(Canal(), 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(Canal(), EXEC_EXECUTAR);

        QString replicada = kCriaTRNINF2;
        replicada.replace(
            QRegularExpression(QStringLiteral("create table"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("create table if not exists"));
        Envia_SQL(QStringLiteral("insert into replic.querygerada values (0, :fg, :query, now(), 1, 'N')"));
        Instr_SQL(Canal(), 1, SQL_TEXTO, ParametrosHost::Texto(ParametroHost::FilialFisica));
        Instr_SQL(Canal(), 0, SQL_TEXTO, replicada);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
    });
}

// ---- transplct / transplct1 ---------------------------------------------------------------------

void TClass_Transferencia::Lancar_TRANSPLCT(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                            int numTipo, bool ignorarDuplicado) {
    MapaLinha::Linha(QStringLiteral("transplct"))
        .texto("lct_seq", "", transp.Chave)
        .inteiro("lct_tipo_frete", "", transp.TipoFrete)
        .inteiro("lct_transp_cod_forn", "", transp.Transportadora)
        .texto("lct_veic_placa", "", transp.Placa)
        .texto("lct_veic_uf", "", transp.UFPlaca)
        .insere(Canal(), ignorarDuplicado);
    MapaLinha::Linha(QStringLiteral("transplct1"))
        .texto("lct_seq", "seq", carga.Chave)
        .inteiro("lct_seq_nf", "seq_nf", carga.SequenciaNF)
        .inteiro("lct_fg", "fg", carga.FG)
        .inteiro("lct_nota", "nota", carga.Nota)
        .inteiro("lct_tipo", "tipo", numTipo)
        .inteiro("lct_cod_forn", "cod_forn", carga.Fornecedor)
        .texto("lct_serie", "serie", carga.Serie)
        .inteiro("lct_base_oper", "base_oper", carga.BaseOperacao)
        .decimal("lct_carga_qtde", "carga_qtde", Currency::fromInteger(carga.Volumes), 3)
        .texto("lct_carga_especie", "carga_especie", carga.Especie)
        .texto("lct_carga_marca", "carga_marca", carga.Marca)
        .inteiro("lct_carga_numero", "carga_numero", carga.Numeracao)
        .decimal("lct_carga_peso_bruto", "carga_peso_bruto", carga.PesoBruto, 3)
        .decimal("lct_carga_peso_liquido", "carga_peso_liquido", carga.PesoLiquido, 3)
        .decimal("lct_preco_frete", "preco_frete", carga.PrecoFrete, 3)
        .inteiro("lct_frete_conta", "frete_conta", carga.ContaFrete)
        .insere(Canal(), ignorarDuplicado);
}

void TClass_Transferencia::Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                                  QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRANSPLCT1"), [&] {
        status = Status::kErroDefault;
        Lancar_TRANSPLCT(transp, carga, Get_NumTipo(carga.Tipo), true);
        status.clear();
    });
}

void TClass_Transferencia::Lancar_Info_TRANSPLCT1(const TReg_TRANSPLCT& transp, const TReg_TRANSPLCT1& carga,
                                                  TOperacaoVenda operacao, QString& status) {
    Protege(QStringLiteral("Lancar_Info_TRANSPLCT1"), [&] {
        status = Status::kErroDefault;
        Lancar_TRANSPLCT(transp, carga, TClass_Venda::Get_NumTipo(operacao), false);
        status.clear();
    });
}

void TClass_Transferencia::Ler_TRANSPLCT(int filial, int nota, int numTipo, const QString& serie,
                                         int baseOper, const int* fornecedor, TReg_TRANSPLCT& transp,
                                         TReg_TRANSPLCT1& carga, QString& status) {
    status = Status::kErroDefault;
    // Type codes and entry-note numbers overlap between the sides: the base operation (and the
    // supplier of an entry note) keep another document's carrier off this note.
    QString sql = QStringLiteral(
        "select lct1.lct_cod_forn, lct1.lct_carga_qtde, lct1.lct_carga_especie,"
        " lct1.lct_carga_marca, lct1.lct_carga_numero, lct1.lct_carga_peso_bruto,"
        " lct1.lct_carga_peso_liquido,lct.lct_veic_placa, lct.lct_veic_uf, lct.lct_tipo_frete, "
        "lct_preco_frete,lct_frete_conta"
        " from transplct1 as lct1 inner join transplct as lct"
        " on lct.lct_seq = lct1.lct_seq where lct1.lct_fg=:filial"
        " and lct1.lct_nota =:nota and lct1.lct_tipo=:tipo and lct1.lct_base_oper=:base_oper");
    if (fornecedor) sql += QStringLiteral(" and lct1.lct_cod_forn=:cod_forn");
    if (serieNaChave_) sql += QStringLiteral(" and lct1.lct_serie=:serie");
    Envia_SQL(sql);
    const int c = Canal();
    Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
    Instr_SQL(c, 0, SQL_INTEIRO, QString::number(nota));
    Instr_SQL(c, 0, SQL_INTEIRO, QString::number(numTipo));
    Instr_SQL(c, 0, SQL_INTEIRO, QString::number(baseOper));
    if (fornecedor) Instr_SQL(c, 0, SQL_INTEIRO, QString::number(*fornecedor));
    if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, serie);
    Exec_SQL(c, EXEC_ABRIR);
    if (Exec_SQL(c, EXEC_EOF)) {
        status = Status::kEof;
        return;
    }
    using namespace LeituraCampos;
    auto moeda0 = [c](const char* coluna) { return MoedaBranda(c, QLatin1String(coluna)); };
    transp.Placa = Ret_Parametro(c, QStringLiteral("lct_veic_placa"));
    transp.UFPlaca = Ret_Parametro(c, QStringLiteral("lct_veic_uf"));
    transp.Transportadora = InteiroVazio(c, QStringLiteral("lct_cod_forn"));
    transp.TipoFrete = static_cast<std::uint8_t>(InteiroVazio(c, QStringLiteral("lct_tipo_frete")));
    carga.Fornecedor = transp.Transportadora;
    // Volumes are stored with three decimals; the record keeps whole volumes.
    carga.Volumes = static_cast<std::int32_t>(moeda0("lct_carga_qtde").toDouble());
    carga.Especie = Ret_Parametro(c, QStringLiteral("lct_carga_especie"));
    carga.Marca = Ret_Parametro(c, QStringLiteral("lct_carga_marca"));
    carga.Numeracao = InteiroVazio(c, QStringLiteral("lct_carga_numero"));
    carga.PesoBruto = moeda0("lct_carga_peso_bruto");
    carga.PesoLiquido = moeda0("lct_carga_peso_liquido");
    carga.PrecoFrete = moeda0("lct_preco_frete");
    carga.ContaFrete = InteiroPadrao(c, QStringLiteral("lct_frete_conta"), 0);
    status.clear();
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_ESTLCT1t& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        Ler_TRANSPLCT(capa.FG, capa.Nota, Get_NumTipo(capa.Tipo), capa.Serie, kBaseTransf, nullptr, transp,
                      carga, status);
    });
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_CapaVenda& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        Ler_TRANSPLCT(capa.FG, capa.Nota, TClass_Venda::Get_NumTipo(capa.Operacao), capa.Serie, kBaseVenda,
                      nullptr, transp, carga, status);
    });
}

void TClass_Transferencia::Get_TRANSPLCT1(const TReg_ESTLCT1c& capa, TReg_TRANSPLCT& transp,
                                          TReg_TRANSPLCT1& carga, QString& status) {
    Protege(QStringLiteral("Get_TRANSPLCT1"), [&] {
        const int fornecedor = capa.Fornecedor;
        Ler_TRANSPLCT(capa.FG, capa.Nota, TClass_Compra::Get_NumTipo(capa.Tipo),
                      TClass_Compra::Formata_Serie(capa.Tipo, capa.Serie), kBaseEntrada, &fornecedor, transp,
                      carga, status);
    });
}
