/*
 * Loads and saves assets: the patcad row, with its vehicle (patveic), components (patcomp) and
 * movement (patmov), read into registro_ through the table maps below. Consultar_PATCAD reads the
 * asset, derives JaLancado and TemEstoque from note and stock queries, then runs the three
 * sub-queries. Every query runs on the object's single channel, so each step must finish reading
 * its rows before the next one sends. Changes to an asset or its movements end by registering a
 * pendency through TClass_NSU_KV7, and that result becomes the method's status.
 */
#include "products/uClass_Patrimonio.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"

namespace {

using namespace LeituraCampos;

// Only sends the statement and binds the code as an integer through InteiroEstrito. The caller
// still opens or executes it on the same channel.
void enviaCodigo(int canal, const QString& sql, const QString& codigo) {
    Envia_SQL(sql);
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
}

// The movement's date must be one, the empty text included.
void leDataMovimento(int canal, const QString& coluna, TReg_PATMOV& m) {
    const QString texto = Texto(canal, coluna);
    m.Data = DateUtil::dataDeTexto(texto);
    if (!m.Data.isValid()) throw Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
}

// The asset's rows: codes and numbers strictly, texts cut at 255 characters, amounts and the
// optional numbers that are not one as 0, flags true for "1" alone.
using MapaLinha::DataGuardada;
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using CAD = TReg_PATCAD;
const MapaLinha::Tabela<CAD> kPatcad{
    "patcad",
    {{"cad_codigo", "", Forma::Inteiro, &CAD::Codigo},
     {"cad_descricao_detalhada", "", Forma::Texto255, &CAD::DescricaoDetalhada},
     {"cad_cod_localizacao", "", Forma::Inteiro, &CAD::CodLocalizacao},
     {"cad_filial", "", Forma::Inteiro, &CAD::Filial},
     {"cad_cod_forn", "", Forma::Inteiro, &CAD::CodForn},
     {"cad_numero_serie", "", Forma::Texto255, &CAD::NumeroSerie},
     {"cad_tipo_bem", "", Forma::Inteiro, &CAD::TipoBem},
     {"cad_dt_aquisicao", "", Forma::Data, &CAD::DataAquisicao, DataGuardada{}},
     {"cad_nf_aquisicao_nota", "", Forma::Inteiro, &CAD::NotaAquisicao, SeNaoNumero{0}},
     {"cad_nf_aquisicao_serie", "", Forma::Texto255, &CAD::SerieAquisicao},
     {"cad_vlr_aquisicao", "", Forma::Dec4, &CAD::ValorAquisicao, SeNaoNumero{0}},
     {"cad_identificacao", "", Forma::Texto255, &CAD::Identificacao},
     {"cad_vlr_credito_icms", "", Forma::Dec4, &CAD::CreditoICMS, SeNaoNumero{0}},
     {"cad_vlr_credito_cofins", "", Forma::Dec4, &CAD::CreditoCOFINS, SeNaoNumero{0}},
     {"cad_vlr_credito_pis", "", Forma::Dec4, &CAD::CreditoPIS, SeNaoNumero{0}},
     {"cad_nota_lancada", "", Forma::Flag01, &CAD::NotaLancada},
     {"cad_baixa_realizada", "", Forma::Flag01, &CAD::BaixaRealizada},
     {"cad_fora_estabelecimento", "", Forma::Flag01, &CAD::ForaEstabelecimento},
     {"cad_classificacao", "", Forma::Inteiro, &CAD::Classificacao, SeNaoNumero{0}},
     {"cad_vida_util", "", Forma::Inteiro, &CAD::VidaUtil, SeNaoNumero{0}},
     {"cad_funcao_bem", "", Forma::Texto255, &CAD::FuncaoBem}}};

using COMP = TReg_PATCOMP;
const MapaLinha::Tabela<COMP> kPatcomp{"patcomp",
                                       {{"comp_codigo", "", Forma::Inteiro, &COMP::Codigo},
                                        {"comp_seq", "", Forma::Inteiro, &COMP::Seq},
                                        {"comp_descricao", "", Forma::Texto255, &COMP::Descricao},
                                        {"comp_numero_serie", "", Forma::Texto255, &COMP::NumeroSerie}}};

using VEIC = TReg_PATVEIC;
const MapaLinha::Tabela<VEIC> kPatveic{
    "patveic",
    {{"veic_codigo", "", Forma::Inteiro, &VEIC::Codigo},
     {"veic_tipo", "", Forma::Inteiro, &VEIC::Tipo},
     {"veic_placa", "", Forma::Texto255, &VEIC::Placa},
     {"veic_chassi", "", Forma::Texto255, &VEIC::Chassi},
     {"veic_modelo", "", Forma::Texto255, &VEIC::Modelo},
     {"veic_marca", "", Forma::Texto255, &VEIC::Marca},
     {"veic_renavan", "", Forma::Inteiro, &VEIC::Renavam},
     {"veic_ano_fabricacao", "", Forma::Inteiro, &VEIC::AnoFabricacao},
     {"veic_ano_modelo", "", Forma::Inteiro, &VEIC::AnoModelo},
     {"veic_tipo_combustivel", "", Forma::Inteiro, &VEIC::TipoCombustivel}}};

using MOV = TReg_PATMOV;
// mov_data has no Forma: its read goes through leDataMovimento, so an invalid date raises instead
// of being stored.
const MapaLinha::Tabela<MOV> kPatmov{"patmov",
                                     {{"mov_codigo", "", Forma::Inteiro, &MOV::Codigo},
                                      {"mov_tipo_mov", "", Forma::Inteiro, &MOV::TipoMov},
                                      {"mov_destinatario", "", Forma::Texto255, &MOV::Destinatario},
                                      {"mov_nota", "", Forma::Inteiro, &MOV::Nota},
                                      {"mov_serie", "", Forma::Texto255, &MOV::Serie},
                                      {"mov_data", "", MapaLinha::Funcoes<MOV>{nullptr, leDataMovimento}},
                                      {"mov_motivo", "", Forma::Texto255, &MOV::Motivo},
                                      {"mov_valor", "", Forma::Dec4, &MOV::Valor, SeNaoNumero{0}}}};

}  // namespace

// Each Init resets the record to a default-constructed value, so fields of an earlier asset cannot
// survive into the next read.
void Init_Reg_PATVEIC(TReg_PATVEIC& r) {
    r = TReg_PATVEIC();
}

void Init_Reg_PATMOV(TReg_PATMOV& r) {
    r = TReg_PATMOV();
}

void Init_Reg_PATCAD(TReg_PATCAD& r) {
    r = TReg_PATCAD();
}

TClass_Patrimonio::TClass_Patrimonio(int canal) : TClass_Base(canal, QStringLiteral("TClass_Patrimonio")) {}

void TClass_Patrimonio::Consultar_PATCAD(const QString& codigo, QString& status) {
    // Status stays kErroDefault until a path sets it. No patcad row gives kEof, and full success
    // clears it.
    Protege(QStringLiteral("Consultar_PATCAD"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        enviaCodigo(c, QStringLiteral("select * from patcad where cad_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Reading into a local first means a failing strict read leaves registro_ holding the
        // previous asset.
        TReg_PATCAD r;
        MapaLinha::le(c, kPatcad, r, MapaLinha::Leitura::Estrita);
        registro_ = r;

        // Both checks reuse the channel, so they must run only after the patcad row has been read
        // into r.
        registro_.JaLancado = isPatrimonioAlreadyLancado(codigo);
        registro_.TemEstoque = hasQtdeLancada(codigo);

        QString parte;
        Consultar_PATVEIC(codigo, parte);
        // kEof from a sub-query only means the asset has no such rows and is not an error. Any
        // other non-empty status stops the chain and becomes the result.
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        CarregaLista_PATCOMP(codigo, parte);
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        Consultar_PATMOV(codigo, parte);
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        status.clear();
    });
}

void TClass_Patrimonio::CarregaLista_PATCOMP(const QString& codigo, QString& status) {
    Protege(QStringLiteral("CarregaLista_PATCOMP"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // Cleared before the query, so an asset without components ends with an empty list rather
        // than the previous asset's list.
        registro_.Componentes.clear();
        enviaCodigo(c, QStringLiteral("select * from patcomp where comp_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        registro_.Componentes.reserve(Get_LastColunas_Selecionadas(c));
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_PATCOMP comp;
            // A strict read that raises stops the loop and leaves the components appended so far
            // in the list.
            MapaLinha::le(c, kPatcomp, comp, MapaLinha::Leitura::Estrita);
            registro_.Componentes.append(comp);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_Patrimonio::Consultar_PATVEIC(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PATVEIC"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        // Reset first, so kEof leaves a default vehicle rather than the one from the previous
        // call.
        Init_Reg_PATVEIC(registro_.Veiculo);
        enviaCodigo(c, QStringLiteral("select * from patveic where veic_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        MapaLinha::le(c, kPatveic, registro_.Veiculo, MapaLinha::Leitura::Estrita);
        status.clear();
    });
}

void TClass_Patrimonio::Consultar_PATMOV(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PATMOV"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        Init_Reg_PATMOV(registro_.Movimento);
        enviaCodigo(c, QStringLiteral("select * from patmov where mov_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // Only the first movement row is read into registro_.Movimento.
        MapaLinha::le(c, kPatmov, registro_.Movimento, MapaLinha::Leitura::Estrita);
        status.clear();
    });
}

// The caller must already have sent and bound a statement on Canal(). The method opens it and
// returns true at the first row whose lct_cancelada is exactly "0". When testaEstoque is set, it
// also needs a positive cad_qtde_estoque read on the auxiliary table. Example: rows "1" then "0"
// with stock 0 give false with the stock test and true without it.
bool TClass_Patrimonio::AchouNotaValida(const QString& codigo, bool testaEstoque) {
    const int c = Canal();
    Exec_SQL(c, EXEC_ABRIR);
    while (!Exec_SQL(c, EXEC_EOF)) {
        if (Texto(c, "lct_cancelada") == QLatin1String("0")) {
            if (!testaEstoque) return true;
            const int aux = Get_TabelaAux();
            enviaCodigo(aux,
                        QStringLiteral("select cad_qtde_estoque from estcad1 where cad_codigo = :codigo"),
                        codigo);
            Exec_SQL(aux, EXEC_ABRIR);
            while (!Exec_SQL(aux, EXEC_EOF)) {
                // A quantity that is not a number counts as 0. The stock query depends only on the
                // code, so it returns the same answer for every qualifying row.
                if (InteiroOuPadrao(Texto(aux, "cad_qtde_estoque"), 0) > 0) return true;
                Exec_SQL(aux, EXEC_PROXIMO);
            }
        }
        Exec_SQL(c, EXEC_PROXIMO);
    }
    return false;
}

bool TClass_Patrimonio::isPatrimonioAlreadyLancado(const QString& codigo) {
    // Checks run in order: purchase notes, customer-return sales notes, then transfer notes. The
    // first two count only while stock remains; a valid transfer counts without stock.
    return Protege(QStringLiteral("isPatrimonioAlreadyLancado"), [&] {
        const int c = Canal();
        enviaCodigo(c,
                    QStringLiteral(
                        "select 1c.lct_cancelada from estlct1c 1c"
                        " inner join estlct2c 2c using (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn)"
                        " where 2c.lct_codigo = :codigo"),
                    codigo);
        if (AchouNotaValida(codigo, true)) return true;

        // The two return type numbers are joined into the list used by the "in (...)" clause
        // below.
        const QString retornos =
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1)) + "," +
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe));
        enviaCodigo(c,
                    QStringLiteral("select 1v.lct_cancelada from estlct1v 1v"
                                   " inner join estlct2v 2v using (lct_fg, lct_tipo, lct_nota, lct_serie)"
                                   " where 1v.lct_tipo in (") +
                        retornos + QStringLiteral(") and 2v.lct_codigo = :lct_codigo"),
                    codigo);
        if (AchouNotaValida(codigo, true)) return true;

        const QString transferencias =
            QString::number(TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01)) + "," +
            QString::number(TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe));
        enviaCodigo(c,
                    QStringLiteral("select 1t.lct_cancelada from estlct1t 1t"
                                   " inner join estlct2t 2t using (lct_fg, lct_tipo, lct_nota, lct_serie)"
                                   " where 1t.lct_tipo in (") +
                        transferencias + QStringLiteral(") and 2t.lct_codigo = :codigo"),
                    codigo);
        return AchouNotaValida(codigo, false);
    });
}

bool TClass_Patrimonio::hasQtdeLancada(const QString& codigo) {
    // True when any estcad1 row for the code holds a positive quantity; text that is not a number
    // counts as 0.
    return Protege(QStringLiteral("hasQtdeLancada"), [&] {
        const int c = Canal();
        enviaCodigo(c, QStringLiteral("select cad_qtde_estoque from estcad1 where cad_codigo = :codigo"),
                    codigo);
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            if (InteiroOuPadrao(Texto(c, "cad_qtde_estoque"), 0) > 0) return true;
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return false;
    });
}

void TClass_Patrimonio::SetItemForaEstabalecimento(std::int32_t codigo, bool fora, QString& status) {
    Protege(QStringLiteral("SetItemForaEstabalecimento"), [&] {
        status = Status::kErroDefault;
        // cad_codigo, followed by chave(), selects the row to update; the flag is written as 0 or
        // 1 through BoolToStr01.
        MapaLinha::Linha(QStringLiteral("patcad"))
            .inteiro("cad_codigo", "", codigo)
            .chave()
            .inteiro("cad_fora_estabelecimento", "fora_estabelecimento", BoolToStr01(fora))
            .atualiza(Canal());
        status.clear();
    });
}

void TClass_Patrimonio::CanUseImobilizado(QString& status) {
    // Access is denied only when the parameter's text is exactly "0". Any other value, empty
    // included, leaves status empty.
    status = ParametrosHost::Texto(ParametroHost::AcessoImobilizado) == QLatin1String("0")
                 ? QStringLiteral("Usuário sem acesso a manipular imobilizado.")
                 : QString();
}

void TClass_Patrimonio::Pendencia(const QString& codigo, QString& status) {
    // A pendency of kind 20 is registered with the condition cad_codigo=<code>. An empty answer
    // means success, and any other answer is returned with a prefix.
    TClass_NSU_KV7 kv7(3);
    QString s;
    kv7.AddPendence(20, {QStringLiteral("cad_codigo=") + codigo}, s);
    status = s.isEmpty() ? QString() : QStringLiteral("Erro ao gerar pendência para KV7: ") + s;
}

void TClass_Patrimonio::Gravar_PATMOV(const TReg_PATMOV& m, QString& status) {
    Protege(QStringLiteral("Gravar_PATMOV"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        MapaLinha::Linha(QStringLiteral("patmov"))
            .inteiro("mov_codigo", "", m.Codigo)
            .inteiro("mov_tipo_mov", "", m.TipoMov)
            .texto("mov_destinatario", "", m.Destinatario)
            .inteiro("mov_nota", "", m.Nota)
            .texto("mov_serie", "", m.Serie)
            .data("mov_data", "", m.Data)
            .texto("mov_motivo", "", m.Motivo)
            .decimal("mov_valor", "", m.Valor, 4)
            .insere(c);
        // Status is set only by Pendencia, so if the insert raises it stays kErroDefault.
        Pendencia(QString::number(m.Codigo), status);
    });
}

void TClass_Patrimonio::Excluir_PATMOV(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Excluir_PATMOV"), [&] {
        status = Status::kErroDefault;
        // Deletes every movement row of the code, then registers the pendency.
        enviaCodigo(Canal(), QStringLiteral("delete from patmov where mov_codigo = :mov_codigo"), codigo);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        Pendencia(codigo, status);
    });
}

void TClass_Patrimonio::Transferir_Patrimonio(const QString& codigo, const QString& filial, QString& status) {
    Protege(QStringLiteral("Transferir_Patrimonio"), [&] {
        // A blank code returns before status is touched, so the caller's status value stays as it
        // was.
        if (codigo.trimmed().isEmpty()) return;
        status = Status::kErroDefault;
        // The branch is parsed before the update is built, so a branch that is not an integer
        // stops the call before patcad is written.
        const std::int32_t novaFilial = InteiroEstrito(filial);
        MapaLinha::Linha(QStringLiteral("patcad"))
            .inteiro("cad_codigo", "codigo", InteiroEstrito(codigo))
            .chave()
            .inteiro("cad_filial", "", novaFilial)
            .atualiza(Canal());
        Pendencia(codigo, status);
    });
}
