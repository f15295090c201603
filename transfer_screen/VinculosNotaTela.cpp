#include "transfer_screen/VinculosNotaTela.h"

#include "framework/Class_BinTree.h"
#include "framework/DateUtil.h"
#include "transfer_screen/ServicosTela.h"

namespace VinculosNotaTela {

namespace {

// The note just posted as the owner of a link.
TReg_VinculoLcto daNota(const TEntradaVinculos& e, const TReg_VinculoLcto& vinculada, int baseOperacao,
                        int tipoVinculo, int sequencia) {
    TReg_VinculoLcto v = vinculada;
    v.FG = e.FG;
    v.Nota = e.Nota;
    v.Tipo = e.Tipo;
    v.Fornecedor = 0;
    v.Serie = e.Serie;
    v.BaseOperacao = static_cast<std::uint8_t>(baseOperacao);
    v.TipoVinculo = static_cast<std::uint8_t>(tipoVinculo);
    v.SeqVinculo = sequencia;
    return v;
}

int inteiro(const QString& texto) {
    return texto.trimmed().toInt();
}

void convenio(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    TClass_BinTree& t = *e.Digitados.NotasOrigem;
    for (int i = 0; i < t.Count(); ++i) {
        const TRegistroTree_Items& item = t.Get_Item(i);
        const auto campo = [&](const char* nome) { return t.Get_ValorCampo_ByReg(QString::fromUtf8(nome), item); };
        TReg_VinculoLcto o;
        o.VincFG = inteiro(campo("FG origem Nota"));
        o.VincNota = inteiro(campo("Numero da Nota"));
        o.VincTipo = inteiro(campo("Tipo da Nota"));
        o.VincSerie = campo("Serie da Nota").trimmed();
        o.VincBaseOperacao = 0;
        o.VincDataEmissao = DateUtil::dataHoraDeTexto(campo("Data de Emissao").trimmed());
        o.COO = inteiro(campo("COO da Nota"));
        o.SerieECF = campo("Serie da ECF").trimmed();
        o.VincIdModelo = 4;
        o.EmissaoPropria = true;
        o.Operacao = true;
        vinculos.push_back({daNota(e, o, 0, kConvenio, 0), true});
    }
}

void retornoSemVenda(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    if (!e.Digitados.VariasReferencias) {
        if (e.Digitados.Origem.VincFG <= 0 || e.Digitados.Origem.VincNota <= 0) return;
        TReg_VinculoLcto v = daNota(e, e.Digitados.Origem, 0, kRetorno, 1);
        v.VincBaseOperacao = 0;
        v.Operacao = true;
        vinculos.push_back({v, false});
        return;
    }
    int i = 0;
    for (const TReg_VinculoLcto& r : e.Digitados.Referenciados) {
        TReg_VinculoLcto v = daNota(e, r, 0, kRetorno, ++i);
        v.VincBaseOperacao = 0;
        v.Operacao = true;
        vinculos.push_back({v, true});
    }
}

}  // namespace

QString Montar(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    vinculos.clear();
    switch (e.Operacao) {
        case 1:
            if (e.Digitados.Origem.VincNota > 0)
                vinculos.push_back({daNota(e, e.Digitados.Origem, 2, kReferenciado, 0), false});
            return QString();
        case 5:
            if (e.Digitados.NotasOrigem) convenio(e, vinculos);
            return QString();
        case 6:
            // The link to the returned sale needs its document model: without it the return is not
            // posted, rather than posted without the link.
            if ((e.RetornoPorVenda && !e.ModoMRQ600) || (e.ModoPrintRetorno && !e.ModoMRQ600))
                return Mensagem_NaoDisponivel(QStringLiteral("O vínculo da devolução com a venda retornada"));
            retornoSemVenda(e, vinculos);
            return QString();
        default:
            return QString();
    }
}

}  // namespace VinculosNotaTela
