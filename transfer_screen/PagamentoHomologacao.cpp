/*
 * Turns the values of a payment split page into the homologation payment rows of a sale. Four
 * forms (cash, on account, cheque, covenant) are read from the split record. Each form gets the
 * code of the first branch modality whose description contains its name, or a fixed default. One
 * row per form with a positive value is stored through the sale object. The modality list is
 * loaded before any row is built, and a failed load stores nothing.
 */
#include "transfer_screen/PagamentoHomologacao.h"

#include "framework/TReg_DesdobraAux.h"
#include "masterdata/uClass_Modalidade.h"

namespace PagamentoHomologacao {

namespace {

struct Forma {
    const char* nome;  // also what the modality's description must contain
    int tipo;          // the kind stored with the row
    int padrao;        // the code without a modality of the branch
};
// The index ties the tables together: f = 2 is cheque, read from Campos[1], stored with kind 2,
// code 3 when no modality matches.
constexpr Forma kFormas[kQtdeFormas] = {
    {"DINHEIRO", 0, 1}, {"A PRAZO", 1, 2}, {"CHEQUE", 2, 3}, {"CONVENIO", 4, 5}};

}  // namespace

// The split page answers cash in Texto, then on account, cheque and the others in Campos 0 to 2.
Currency Valor(const TReg_DesdobraAux& d, int forma) {
    // forma runs 0 to 3: 0 reads Texto, 3 reads Campos[2].
    return Currency::fromDbText(forma == 0 ? d.Texto : d.Campos[forma - 1]);
}

Valores Valores_Desdobramento(const TReg_DesdobraAux& d) {
    Valores v{};
    for (int f = 0; f < kQtdeFormas; ++f) v[f] = Valor(d, f);
    return v;
}

std::array<int, kQtdeFormas> Codigos_Modalidade(const std::vector<TReg_PARCMP>& modalidades) {
    std::array<int, kQtdeFormas> codigos{};
    for (int f = 0; f < kQtdeFormas; ++f) {
        const QString nome = QString::fromLatin1(kFormas[f].nome);
        for (const TReg_PARCMP& m : modalidades) {
            // The description is upper-cased before the test, and the first match in list order
            // wins; an accented description such as one with "CONVÊNIO" does not contain the
            // unaccented name.
            if (!m.Descricao.toUpper().contains(nome)) continue;
            codigos[f] = m.ModPgto.trimmed().toInt();
            break;
        }
        // A matching modality whose code trims to 0 or to no number also falls back to the default
        // code.
        if (codigos[f] == 0) codigos[f] = kFormas[f].padrao;
    }
    return codigos;
}

bool Tem_Valores(const TReg_DesdobraAux& desdobramento) {
    for (int f = 0; f < kQtdeFormas; ++f)
        if (Valor(desdobramento, f) > Currency()) return true;
    return false;
}

std::vector<TReg_PagamentoHomologacao> Montar(const TReg_ChaveNotaVenda& chave,
                                              const std::array<int, kQtdeFormas>& codigos,
                                              const Valores& valores) {
    std::vector<TReg_PagamentoHomologacao> linhas;
    for (int f = 0; f < kQtdeFormas; ++f) {
        const Currency v = valores[f];
        // Zero or negative values give no row, so an all-zero split stores an empty list.
        if (!(v > Currency())) continue;
        linhas.push_back({chave.FG, static_cast<std::int32_t>(chave.Nota),
                          TClass_Venda::Get_NumTipo(chave.Operacao), chave.Serie, codigos[f], kFormas[f].tipo,
                          QString::fromLatin1(kFormas[f].nome), v});
    }
    return linhas;
}

QString Lancar(int filial, TClass_Venda& venda, const TReg_ChaveNotaVenda& chave,
               const TReg_DesdobraAux& desdobramento, QString& leitura) {
    // The split-page form reads the modalities on channel 4.
    return Lancar(filial, 4, venda, chave, Valores_Desdobramento(desdobramento), leitura);
}

QString Lancar(int filial, int canal, TClass_Venda& venda, const TReg_ChaveNotaVenda& chave,
               const Valores& valores, QString& leitura) {
    leitura.clear();
    TClass_Modalidade modalidade(canal);
    QString status;
    modalidade.Carrega_ListaModalidade(filial, false, 0, status);
    std::vector<TReg_PARCMP> lista;
    // Reading stops at the first failing record; the status then ends the call before the list is
    // used.
    for (int i = 0; status.isEmpty() && i < modalidade.Get_QtdeLista(); ++i) {
        TReg_PARCMP m;
        modalidade.Get_Record_Lista(i, m, status);
        lista.push_back(m);
    }
    // Both end markers, "<.EOF.>" meaning no modality at all, are reported under one fixed
    // message; other failures pass through unchanged.
    if (status == QStringLiteral("--ERRO DEFAULT") || status == QStringLiteral("<.EOF.>"))
        status = QStringLiteral("Erro ao lançar desdobramentos de valores da NFC-e Homologação");
    if (!status.isEmpty()) {
        // `leitura` carries only a modality-load failure; a failed write comes back only as the
        // return value.
        leitura = status;
        return status;
    }
    const std::vector<TReg_PagamentoHomologacao> linhas = Montar(chave, Codigos_Modalidade(lista), valores);
    venda.Lancar_PagamentoHomologacao(chave, &linhas, status);
    return status;
}

}  // namespace PagamentoHomologacao
