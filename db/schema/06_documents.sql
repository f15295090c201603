-- Commercial document posting: promotion and price lists in force.

-- The chain's promotional tabloids; a list is in force while lst_situacao is 3.
create table lstpromo (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_liberado_filiais varchar(255) not null default '',  -- branch codes between commas: ",1,12,"
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista),
  key lstpromo_situacao (lst_situacao)
) engine=InnoDB default charset=latin1;

create table lstpromo1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstpromo1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;

-- Tabloids of the price-list integration service, per branch.
create table lstbrix (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista)
) engine=InnoDB default charset=latin1;

create table lstbrix1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstbrix1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;
