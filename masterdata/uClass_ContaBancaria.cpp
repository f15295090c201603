/*
 * Looks up one bank account in scbcta by branch, account and bank, optionally joining scbcad for
 * the bank's name. Consultar normalises the key, checks the right to consult and the required
 * fields, and answers a repeat of the last key from reg_, lido_ and naoEncontrado_ before going to
 * the database. Move_SQL_toRecord then maps the found row into reg_ through the kConta and
 * kNomeBanco tables.
 */
#include "masterdata/uClass_ContaBancaria.h"

#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Only a to z: other letters stay as typed.
QString maiusculasAscii(const QString& texto) {
    // Shifts each of a to z down by 32 code units to its capital: "ab-ç9" becomes "AB-ç9".
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

// The account's columns but its key, read strictly but the owning branch (empty as 0) and the
// agency digit (anything but a number as 0); the bank's name comes from the bank table.
using MapaLinha::Forma;
using R = TReg_SCBCTA;
const MapaLinha::Tabela<R> kConta{
    "scbcta",
    {{"cta_gerente", "", Forma::Texto, &R::Gerente},
     {"cta_endereco", "", Forma::Texto, &R::Endereco},
     {"cta_agencia", "", Forma::Texto, &R::Agencia},
     {"cta_nome", "", Forma::Texto, &R::Nome},
     {"cta_cidade", "", Forma::Inteiro, &R::Cidade},
     {"cta_bairro", "", Forma::Texto, &R::Bairro},
     {"cta_telefone", "", Forma::Texto, &R::Telefone},
     {"cta_cel_gerente", "", Forma::Texto, &R::CelGerente},
     {"cta_data_abertura", "", Forma::Texto, &R::DataAbertura},
     {"cta_data_vcto_limite", "", Forma::Texto, &R::DataVctoLimite},
     {"cta_limite", "", Forma::Dec2, &R::Limite},
     {"cta_saldo_inic", "", Forma::Dec2, &R::SaldoInicial},
     {"cta_situacao", "", Forma::Inteiro, &R::Situacao},
     {"cta_fg_pertence", "", Forma::Inteiro, &R::FgPertence, MapaLinha::SeVazio{0}},
     {"cta_seq_deb_aut", "", Forma::Inteiro, &R::SeqDebAut},
     {"cta_conta_complementar", "", Forma::Texto, &R::ContaComplementar},
     {"cta_fg_proprietaria", "", Forma::Inteiro, &R::FgProprietaria},
     {"cta_transporte_valores", "", Forma::Flag01, &R::TransporteValores},
     {"cta_agenciadigito", "", Forma::Inteiro, &R::AgenciaDigito, MapaLinha::SeNaoNumero{0}}}};
// Read from the joined row only when Consultar asked for the bank's name.
const MapaLinha::Tabela<R> kNomeBanco{"scbcad", {{"cad_nome", "", Forma::Texto, &R::NomeBanco}}};

}  // namespace

void TClass_ContaBancaria::Consultar(TChave_SCBCTA chave, bool atualizar, bool comNomeBanco,
                                     QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Branch and case are set before the cache test, so {7, "abc", b} and {1, "ABC", b} are
        // the same key there and in the query.
        chave.Filial = 1;
        chave.Conta = maiusculasAscii(chave.Conta);
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (chave.Conta.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CONTA"));
            return;
        }
        if (chave.Banco.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("BANCO"));
            return;
        }
        // The rights and field checks come first, so a call that fails them is refused even for
        // the key in memory.
        if (!atualizar && lido_ && chave == reg_.Chave) {
            status = naoEncontrado_ ? Status::kEof : QString();
            return;
        }
        Valida_Tabela(Canal());
        const QString onde =
            QStringLiteral("where cta_fg =:cta_fg and cta_conta = :cta_conta and cta_banco = :cta_banco");
        Envia_SQL(comNomeBanco
                      ? QStringLiteral("select cad_nome, scbcta.* from scbcta ") +
                            QStringLiteral(" inner join scbcad as cad on cad.cad_banco = cta_banco ") + onde
                      : QStringLiteral("select * from scbcta ") + onde);
        MapaLinha::Valores valores(Canal());
        // Bound in placeholder order: cta_fg, cta_conta, cta_banco; the bank text is bound as an
        // integer.
        valores.add(SQL_INTEIRO, QString::number(chave.Filial));
        valores.add(SQL_TEXTO, chave.Conta);
        valores.add(SQL_INTEIRO, chave.Banco);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // Set before the end test so that a missing account is remembered too.
        lido_ = true;
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            naoEncontrado_ = true;
            // Only the key changes for a missing account; the other fields keep the values of the
            // account read before.
            reg_.Chave = chave;
            status = Status::kEof;
            return;
        }
        // The key is taken only with a whole row: a failed read is read again next time.
        lido_ = false;
        Move_SQL_toRecord(comNomeBanco);
        reg_.Chave = chave;
        lido_ = true;
        naoEncontrado_ = false;
        status.clear();
    });
}

void TClass_ContaBancaria::Move_SQL_toRecord(bool comNomeBanco) {
    // Read into a copy: a failed read leaves the record as it was.
    TReg_SCBCTA r = reg_;
    // Both tables read strictly, the bank name first, into the same copy.
    if (comNomeBanco) MapaLinha::le(Canal(), kNomeBanco, r, MapaLinha::Leitura::Estrita);
    MapaLinha::le(Canal(), kConta, r, MapaLinha::Leitura::Estrita);
    reg_ = r;
}
