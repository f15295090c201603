#pragma once
// The operation and the note type over the form (mrq415_operacao.cpp): the layout of each
// operation, its part, the homologation runs, the note type's certificate and series, and the CFOP
// kinds.
#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TOperacaoTela {
public:
    TOperacaoTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    int GetFinalidadePrograma();
    void Limpar_CamposTag3(bool bloquear);
    void Ajustar_LayoutFinalidade(int operacao);
    void Show_CustoTransferencia();
    bool isTipoNota_NFCe() const;
    bool isTipoNota_SAT() const;
    void Set_SerieSelecionada(const QString& serie);
    // Note type and series.
    void Carregar_Certificado();
    bool Has_TipoNota_Disponivel(int tipo) const;
    void BoxTipoNotaChange();
    bool Serie_HomologacaoNFe() const;
    QString Carregar_Series(bool mostrarMensagem);
    void Get_TipoCFOP_ByFinalidade(const QString& uf, std::uint8_t& tipo, QString& status) const;
    int Get_CFOPEntrada_ByCFOPSaida(int cfopSaida, const QString& ufDestino) const;
    void Preparar_Homologacao(int operacao, bool& parar);
    void Aplicar_ParteOperacao(int operacao);
    void Focar_AposTroca(int operacao);
    void Mostrar_NaoDisponivel(const QString& funcao);

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
