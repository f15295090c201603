#pragma once
// Delivery and freight over the form (mrq415_entrega.cpp): the delivery box, its change and the
// freight modality.

class TEstadoLancamento;
struct TControlesCabecalho;

// What the delivery area asks of the form: the delivery kind and freight modality chosen.
class TFormaEntrega {
public:
    virtual int Get_TipoEntrega() const = 0;
    virtual int Get_IndexModalidadeFrete() const = 0;

protected:
    ~TFormaEntrega() = default;
};

class TEntregaTela {
public:
    TEntregaTela(TFormaEntrega& forma, const TEstadoLancamento& estado, TControlesCabecalho& cabecalho)
        : forma_(forma), estado_(estado), cabecalho_(cabecalho) {}

    void Carregar_BoxEntrega();
    void Show_BoxEntrega(int indice);
    void BoxEntregaChange();
    void BoxModalidadeFreteChange();

private:
    TFormaEntrega& forma_;
    const TEstadoLancamento& estado_;
    TControlesCabecalho& cabecalho_;
};
