/*
 * Reads, lists and deletes the scratch rows of a stock count in parbal, and records in ligbal
 * which count produced which note. CarregarLstPARBAL fills the in-memory row list that
 * CountLstPARBAL and GetLstPARBAL then read; nothing reads parbal again until the next load. Each
 * statement is sent with Envia_SQL, its values are then added on the same channel in the order its
 * placeholders appear, and Exec_SQL runs it. The methods that take a status set it to the default
 * error first and clear it only once they succeed, so an early return or a raise leaves an error
 * status.
 */
#include "products/uClass_Balanco.h"

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

using B = TReg_PARBAL;
using MapaLinha::Forma;

// A row of the pending stock-count items; a lot date that is none (day 0 included) reads null.
const MapaLinha::Tabela<B> kParbal{
    "parbal",
    {{"par_colaborador", "par_colaborador", Forma::Texto, &B::Colaborador},
     {"par_sequencia", "par_sequencia", Forma::Inteiro, &B::Sequencia, MapaLinha::SeNaoNumero{-1}},
     {"par_indice_nota", "par_indice_nota", Forma::Inteiro, &B::IndiceNota, MapaLinha::SeNaoNumero{0}},
     {"par_programa", "par_programa", Forma::Inteiro, &B::Programa, MapaLinha::NumeroEstrito{}},
     {"par_objeto", "par_objeto", Forma::Inteiro, &B::Objeto, MapaLinha::NumeroEstrito{}},
     {"par_cod_barra", "par_cod_barra", Forma::Texto, &B::CodBarra},
     {"par_nome_lote", "par_nome_lote", Forma::Texto, &B::Lote},
     {"par_quantidade", "par_quantidade", Forma::Inteiro, &B::Quantidade, MapaLinha::SeNaoNumero{0}},
     {"par_chave_estraz", "par_chave_estraz", Forma::Texto, &B::ChaveEstraz},
     {"par_fabricacao_lote", "par_fabricacao_lote", Forma::Data, &B::Fabricacao},
     {"par_vcto_lote", "par_vcto_lote", Forma::Data, &B::Vencimento},
     {"par_reg_ms_lote", "par_reg_ms_lote", Forma::Texto, &B::RegMS}}};

}  // namespace

// The base class gets channel 0 in place of 5, so the refused instance never touches channel 5.
TClass_Balanco::TClass_Balanco(int canal, const TReg_ParametrosModulo& parametros, void* janela)
    : TClass_Base(canal == 5 ? 0 : canal, QStringLiteral("TClass_Balanco")) {
    // Returning here leaves parametros_ without a value and linhas_ without a list. CountLstPARBAL
    // then gives 0, and GetLstPARBAL asks for a load until CarregarLstPARBAL creates the list.
    if (canal == 5) {
        Mensagem(0, QStringLiteral("Nao pode usar a tabela 5, porque sou obrigado a usa-la no processo"), 0,
                 0);
        return;
    }
    parametros_ = parametros;
    janela_ = janela;
    // A normally built instance starts with an empty list. Reading it before a load is therefore
    // an index error, not the request to load.
    linhas_.emplace();
}

void TClass_Balanco::DecodificaChavePARBAL(const QString& chave, QString& colaborador,
                                           std::int32_t& sequencia, std::int32_t& indiceNota,
                                           QString& status) const {
    // The remaining text goes to each Extrai_Str call in turn, so the fields are taken in key
    // order. Example: "ANA" padded to 10, then "000000042", then "0001" gives colaborador "ANA",
    // sequence 42 and note index 1. A field that is not a whole number raises in InteiroEstrito,
    // and the status stays the default error.
    Protege(QStringLiteral("DecodificaChavePARBAL"), [&] {
        status = Status::kErroDefault;
        QString resto = chave;
        colaborador = Extrai_Str(resto, 10, true);
        sequencia = LeituraCampos::InteiroEstrito(Extrai_Str(resto, 9, true));
        indiceNota = LeituraCampos::InteiroEstrito(Extrai_Str(resto, 4, true));
        status.clear();
    });
}

void TClass_Balanco::Init_Reg_PARBAL(TReg_PARBAL& registro) {
    registro = TReg_PARBAL();
}

void TClass_Balanco::CarregarLstPARBAL(const TReg_PARBAL& chave, QString& status) {
    Protege(QStringLiteral("CarregarLstPARBAL"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select * from parbal  where par_colaborador=:par_colaborador and par_sequencia=:par_sequencia"
            " and par_indice_nota=:par_indice_nota and par_programa=:par_programa and "
            "par_objeto=:par_objeto"));
        // Values follow the placeholder order: collaborator as text, then sequence, note index,
        // program and object as integers. Program and object are widened from their byte fields
        // first.
        MapaLinha::Valores valores(c);
        valores.add(SQL_TEXTO, chave.Colaborador);
        for (std::int32_t v :
             {chave.Sequencia, chave.IndiceNota, std::int32_t(chave.Programa), std::int32_t(chave.Objeto)})
            valores.add(SQL_INTEIRO, QString::number(v));
        Exec_SQL(c, EXEC_ABRIR);
        // An instance refused channel 5 has no list yet, so a load always leaves one to read.
        if (!linhas_) linhas_.emplace();
        linhas_->clear();
        // Rows are appended in the order the select returns them, and it gives no order by. Each
        // row is read into a fresh record so no field carries over from the previous row.
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_PARBAL r;
            MapaLinha::le(c, kParbal, r, MapaLinha::Leitura::Estrita);
            linhas_->append(r);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

int TClass_Balanco::CountLstPARBAL() const {
    // No list (a refused instance) counts as 0 rows.
    return linhas_ ? static_cast<int>(linhas_->size()) : 0;
}

void TClass_Balanco::GetLstPARBAL(int indice, TReg_PARBAL& registro, QString& status) const {
    Protege(QStringLiteral("GetLstPARBAL"), [&] {
        status = Status::kErroDefault;
        // The output is reset before any check, so a failed read hands back a default record and
        // never the previous one.
        Init_Reg_PARBAL(registro);
        if (!linhas_) {
            status = QStringLiteral("Execute CarregarLstPARBAL");
            return;
        }
        // Out-of-range indexes raise instead of returning a status, so the status stays the
        // default error set above.
        if (indice < 0 || indice >= linhas_->size())
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(indice));
        registro = linhas_->at(indice);
        status.clear();
    });
}

void TClass_Balanco::RemoverItemPARBAL(const TReg_PARBAL& chave, QString& status) {
    Protege(QStringLiteral("RemoverItemPARBAL"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        QString sql = QStringLiteral(
            "delete from parbal  where par_programa=:par_programa  and par_colaborador=:par_colaborador  and "
            "par_sequencia=:par_sequencia ");
        // The note-index condition and its value are added together; the placeholder count and the
        // value count must stay equal. The object is not in the condition, so product rows and lot
        // rows of the count are deleted alike.
        if (chave.IndiceNota >= 0) sql += QStringLiteral(" and par_indice_nota=:par_indice_nota ");
        Envia_SQL(sql);
        MapaLinha::Valores valores(c);
        // Bound in placeholder order (program, collaborator, sequence, note index), not in the
        // record's field order.
        valores.add(SQL_INTEIRO, QString::number(chave.Programa));
        valores.add(SQL_TEXTO, chave.Colaborador);
        valores.add(SQL_INTEIRO, QString::number(chave.Sequencia));
        if (chave.IndiceNota >= 0) valores.add(SQL_INTEIRO, QString::number(chave.IndiceNota));
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}

bool TClass_Balanco::ValidarLIGBAL(const TReg_LIGBAL& r) const {
    return Protege_ComPrefixo(QStringLiteral("ValidarLIGBAL "), [&] {
        // Every key column of ligbal must be present: positive codes, a non-blank collaborator and
        // series, and a sequence from 0. The operation is not checked.
        return r.BalFG >= 1 && !r.Colaborador.trimmed().isEmpty() && r.Sequencia >= 0 && r.LctFG >= 1 &&
               r.Nota >= 1 && r.CodForn >= 1 && !r.Serie.trimmed().isEmpty();
    });
}

void TClass_Balanco::LancarLIGBAL(const TReg_LIGBAL& r, QString& status) {
    Protege_ComPrefixo(QStringLiteral("LancarLIGBAL "), [&] {
        status = Status::kErroDefault;
        // Validating before building the row means an incomplete record never reaches the insert.
        if (!ValidarLIGBAL(r)) {
            status = QStringLiteral("Favor revisar os dados do registro.");
            return;
        }
        MapaLinha::Linha(QStringLiteral("ligbal"))
            .inteiro("lig_bal_fg", "lig_bal_fg", r.BalFG)
            .texto("lig_bal_colaborador", "lig_bal_colaborador", r.Colaborador)
            .inteiro("lig_bal_sequencia", "lig_bal_sequencia", r.Sequencia)
            .inteiro("lig_lct_fg", "lig_lct_fg", r.LctFG)
            .inteiro("lig_lct_tipo", "lig_lct_tipo", TTiposNotaCompra::Get_NumTipo(r.Operacao))
            .inteiro("lig_lct_nota", "lig_lct_nota", r.Nota)
            .inteiro("lig_lct_cod_forn", "lig_lct_cod_forn", r.CodForn)
            .texto("lig_lct_serie", "lig_lct_serie", r.Serie)
            .insere(Canal());
        status.clear();
    });
}
