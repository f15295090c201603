-- Promotions of the parent company's promotion service: the service configuration, the promoted
-- sale items and their profitability. Other programs of the suite write the rows; a customer return
-- marks its sale's rows and removes their profitability.

create table vexopromo_config (
  conf_id int not null auto_increment primary key,
  conf_ambiente varchar(10) not null default '0',
  conf_url_producao varchar(255) not null default '',
  conf_url_homologacao varchar(255) not null default '',
  conf_url_vexomatriz varchar(255) not null default '',
  conf_user text null,
  conf_pass text null
) engine=InnoDB default charset=latin1;

create table vexopromo_vendas (
  promo_fg int not null,
  promo_nota int not null,
  promo_nota_serie varchar(3) not null default '',
  promo_nota_tipo int not null,
  promo_nota_sequencia int not null,
  promo_codigo_promocao int not null default 0,
  promo_data_venda date null,
  promo_codigo_interno int not null default 0,
  promo_codigo_barras varchar(255) not null default '',
  promo_quantidade decimal(15,4) not null default 0,
  promo_valor_unitario decimal(15,4) not null default 0,
  promo_tipo_registro varchar(10) not null default '0',
  promo_situacao int not null default 0,
  promo_numero_lote varchar(255) not null default '',
  promo_reembolso double not null default 0,
  primary key (promo_fg, promo_nota, promo_nota_tipo, promo_nota_serie, promo_nota_sequencia,
               promo_codigo_promocao)
) engine=InnoDB default charset=latin1;

create table vexopromo_lucratividade (
  lpl_fg int not null,
  lpl_nota int not null,
  lpl_tipo int not null,
  lpl_serie varchar(3) not null default '',
  lpl_sequencia int not null default 0,
  lpl_valor decimal(15,4) not null default 0,
  primary key (lpl_fg, lpl_nota, lpl_tipo, lpl_serie, lpl_sequencia)
) engine=InnoDB default charset=latin1;
