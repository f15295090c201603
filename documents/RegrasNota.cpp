#include "documents/RegrasNota.h"

#include "documents/OperacoesNota.h"
#include "framework/UtilDLL.h"

namespace RegrasNota {

QString Texto_TipoNota(int tipo) {
    static const char* const textos[kQtdeTiposNota] = {"M1", "D1", "NF-e", "NFC-e", "S@T"};
    return tipo >= 0 && tipo < kQtdeTiposNota ? QString::fromLatin1(textos[tipo]) : QString();
}

int Get_IndexTipoNota(const QString& texto) {
    for (int i = 0; i < kQtdeTiposNota; ++i)
        if (texto == Texto_TipoNota(i)) return i;
    return 0;
}

bool Modo_NFe(int ambienteTrabalhoNFe, int operacao) {
    return ambienteTrabalhoNFe == 2 || operacao == OperacoesNota::HomologacaoNFe;
}

QList<int> TiposNota_Oferecidos(int operacao, bool modoNFe, bool suprimeD1) {
    namespace Op = OperacoesNota;
    QList<int> porOperacao;
    switch (Op::Descritor(operacao).notas) {
        case Op::Notas::M1NFeD1:
            porOperacao = {M1, NFe};
            if (!suprimeD1) porOperacao << D1;
            break;
        case Op::Notas::NFe:
            porOperacao = {NFe};
            break;
        case Op::Notas::NFCe:
            porOperacao = {NFCe};
            break;
        case Op::Notas::SAT:
            porOperacao = {SAT};
            break;
        default:
            porOperacao = {M1, NFe};
            break;
    }
    QList<int> oferecidos;
    for (int tipo = 0; tipo < kQtdeTiposNota; ++tipo) {
        if (!porOperacao.contains(tipo)) continue;
        if (modoNFe && tipo == M1) continue;
        if (!modoNFe && tipo == NFe) continue;
        oferecidos << tipo;
    }
    return oferecidos;
}

int TipoNota_Padrao(const QList<int>& oferecidos, bool parametro44) {
    int escolhido = -1;
    for (int tipo : {int(D1), int(M1), int(NFe), int(NFCe), int(SAT)}) {
        if (tipo == M1 && !parametro44) continue;
        if (oferecidos.contains(tipo)) escolhido = tipo;
    }
    return escolhido;
}

bool isTipoNota_NFe(int tipo, bool serieHomologacaoNFe) {
    return tipo == NFe || (tipo == M1 && serieHomologacaoNFe);
}

bool isTipoNota_NFCe(int tipo, int operacao) {
    return tipo == NFCe && operacao == OperacoesNota::HomologacaoNFCe;
}

bool Excede_LimiteItens(int tipo, int qtdeItens) {
    return tipo != NFe && qtdeItens > kLimiteItensPapel;
}

void Get_TipoCFOP_ByFinalidade(int operacao, bool mesmoEstado, std::uint8_t& tipo, QString& status) {
    status = QStringLiteral("--ERRO DEFAULT");
    const OperacoesNota::TDescritor& d = OperacoesNota::Descritor(operacao);
    const int mesmo = d.cfopMesmoEstado, outro = d.cfopOutroEstado;
    if (mesmo == OperacoesNota::kNenhum) {
        status = QStringLiteral("Impossível determinar tipo de CFOP a partir da finalidade do programa");
        return;
    }
    tipo = static_cast<std::uint8_t>(mesmoEstado ? mesmo : outro);
    status.clear();
}

int Get_CFOPEntrada_ByCFOPSaida(int cfopSaida, bool mesmoEstado) {
    const QString quatro = QString::number(cfopSaida).rightJustified(4, u'0');
    return (QString(mesmoEstado ? u'1' : u'2') + quatro.mid(1, 3)).toInt();
}

QString Validar_CFOPUsoConsumo(int cfop, int grupoPrincipal, int operacao) {
    const QString quatro = QString::number(cfop).rightJustified(4, u'0');
    const bool final557 = quatro.mid(1, 3) == QLatin1String("557");
    constexpr int kGrupoUsoConsumo = 16;
    if (grupoPrincipal != kGrupoUsoConsumo) {
        if (final557)
            return QStringLiteral("CFOP ") + quatro.left(1) +
                   QStringLiteral(
                       "557 é permitido apenas para produtos de uso e consumo. Informe outro CFOP.");
        return QString();
    }
    if (operacao == OperacoesNota::Transferencia && !final557)
        return QStringLiteral(
            "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser informado "
            "apenas o CFOP [X.557].");
    return QString();
}

bool Series_DaFilial(bool serieNaChave, int tipoNota, int operacao) {
    if (!serieNaChave || tipoNota == D1) return false;
    return OperacoesNota::Tem(OperacoesNota::Descritor(operacao).seriesDaFilial);
}

QString Prefixo_Serie(int tipoNota) {
    switch (tipoNota) {
        case M1:
            return QStringLiteral("NFMODUN_S");
        case NFe:
            return QStringLiteral("NFE_S");
        case NFCe:
            return QStringLiteral("NFCE_S");
        default:
            return QString();
    }
}

QString Serie_ParaTela(const QString& serie) {
    return serie.trimmed() == QLatin1String("--") ? kSeriePadrao : serie.trimmed();
}

QString Serie_DaTela(const QString& texto) {
    return texto == kSeriePadrao ? QStringLiteral("--") : texto.trimmed();
}

QString Validar_DestinoPerdas(int operacao, const QString& cnpjFornecedor, const QString& cnpjProprio) {
    if (operacao != OperacoesNota::SaidasPerdas) return QString();
    // A supplier without a CNPJ cannot be told to be this branch.
    const QString fornecedor = Filtra_Numeros(cnpjFornecedor.trimmed());
    if (!fornecedor.isEmpty() && fornecedor == Filtra_Numeros(cnpjProprio.trimmed())) return QString();
    return QStringLiteral(
        "A nota fiscal de Saída por Perdas deve ter esta própria filial como destino das mercadorias. As "
        "informações do fornecedor selecionado divergem para com as informações do cadastro desta filial "
        "\r\rSoluções:\r- Caso já exista algum fornecedor cadastrado com os dados desta filial, favor "
        "selecioná-lo para este lançamento. O fornecedor deverá conter: CNPJ, Cidade, UF, Inscrição "
        "Estadual, etc. \r- Caso contrário, acessar o cadastro de fornecedores e cadastrar esta filial como "
        "um fornecedor");
}

QString Validar_GrupoImobilizado(const QList<int>& tiposNaLista, int tipoNovo) {
    constexpr int kImobilizado = 15;
    for (int tipo : tiposNaLista) {
        if (tipo == tipoNovo) continue;
        if (tipoNovo == kImobilizado)
            return QStringLiteral(
                "Este produto está definido como Imobilizado, e existem outros grupos de produtos informados "
                "não sendo possível esta operação");
        if (tipo == kImobilizado)
            return QStringLiteral(
                "Existem produtos definidos como Imobilizado já lançados, não sendo possível lançar produtos "
                "diferente de Imobilizado com outro grupo de produtos");
        return QString();
    }
    return QString();
}

GrupoPrincipal Decide_ParametroGrupoPrincipal(const QString& parametro66) {
    if (parametro66 == QLatin1String("1")) return GrupoPrincipal::Sim;
    if (parametro66 == QLatin1String("-1")) return GrupoPrincipal::PerguntarFilial;
    return GrupoPrincipal::Nao;
}

QString Nome_BaseCusto(int base) {
    switch (base) {
        case 0:
            return QStringLiteral("Custo Médio");
        case 1:
            return QStringLiteral("Preço de Custo");
        case 2:
            return QStringLiteral("Custo Contábil");
        case 3:
            return QStringLiteral("Custo Médio Contábil");
        default:
            return QString();
    }
}

QString Hint_CustoTransferencia(int operacao, int baseTransferencia, int basePerdas) {
    if (OperacoesNota::isTransferencia(operacao))
        return QStringLiteral("Custo para Transferência: ") + Nome_BaseCusto(baseTransferencia) +
               QStringLiteral(
                   "\nCaso deseje alterar a mensuração do valor da transferência,\n acessar "
                   "\"Parâmetros > Parâmetros (KEL404) > guia Transferência\".");
    if (operacao == OperacoesNota::SaidasPerdas)
        return QStringLiteral("Custo para Baixa por Perdas: ") + Nome_BaseCusto(basePerdas) +
               QStringLiteral(
                   "\nCaso deseje alterar a mensuração do valor da baixa por perdas,\n acessar "
                   "\"Parâmetros > Parâmetros (KEL404) > guia Estoque\".");
    return QString();
}

QString Texto_ViasTotal(bool rotuloVisivel, int vias) {
    if (!rotuloVisivel || vias <= 0) return QString();
    return QStringLiteral("Serão impressas %1 vias\n(Transf 2 vias marcado - KEL404)").arg(vias * 2);
}

}  // namespace RegrasNota
